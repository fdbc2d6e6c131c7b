// How a group's values are listed once and everything else is made from the
// list.
//
// A group's header defines a row macro, QEL_<GROUP>_VALUES(X), whose rows
// read
//   X(name, Kind, flags, default, min, max)    a ranged declaration
//   X(name, Kind, flags, default)              an unranged declaration
// in declaration order. `name` is the member's name and, as a string, the
// value's name; `Kind` is PsetsFloat, PsetsVec2, PsetsVec3, PsetsColor or
// PsetsVec4; `flags` are the declared PsetsFlag bits. The particle groups'
// lists take a second macro, N, for a value without a field in the group's
// plain record.
#pragma once

#include "framework/effects/params/psets/psets_color.h"
#include "framework/effects/params/psets/psets_float.h"
#include "framework/effects/params/psets/psets_values_of.h"
#include "framework/effects/params/psets/psets_vec2.h"
#include "framework/effects/params/psets/psets_vec3.h"
#include "framework/effects/params/psets/psets_vec4.h"

// The member object.
#define QEL_PSETS_MEMBER(name, Kind, ...) Kind name;
// Its declaration into `set` (records only when `set` is not null).
#define QEL_PSETS_DECLARE(name, Kind, ...) Declare##Kind(&name, set, #name, __VA_ARGS__);
// Its share of AssignFrom.
#define QEL_PSETS_ASSIGN(name, Kind, ...) name.SetClamped(source.name.Value());
// A plain record field holding the declared default.
#define QEL_PSETS_PARAM_FIELD(name, Kind, flags, initial, ...) Kind::ValueType name = initial;
// Its share of a read-out of the current values into a plain record.
#define QEL_PSETS_READ_PARAM(name, Kind, ...) out->name = members.name.Value();
// A row that a given expansion leaves out.
#define QEL_PSETS_SKIP(...)

// Defines Declare and AssignFrom of a member block from its row list.
#define QEL_PSETS_DEFINE_MEMBERS(Members, ROWS)                           \
  void Members::Declare(PsetsValues* set) { ROWS(QEL_PSETS_DECLARE) }   \
  void Members::AssignFrom(const Members& source) { ROWS(QEL_PSETS_ASSIGN) }

// The same for a particle block, whose plain record `params` is written with
// the declared defaults by Declare and copied along by AssignFrom.
#define QEL_PSETS_DEFINE_RECORD_MEMBERS(Members, Params, ROWS) \
  void Members::Declare(PsetsValues* set) {                     \
    params = Params{};                                          \
    ROWS(QEL_PSETS_DECLARE, QEL_PSETS_DECLARE)                  \
  }                                                             \
  void Members::AssignFrom(const Members& source) {             \
    params = source.params;                                     \
    ROWS(QEL_PSETS_ASSIGN, QEL_PSETS_ASSIGN)                    \
  }

// Defines `ReadOut`, which copies the current value of every value that has
// a field into that field of `out` (three-vectors whole).
#define QEL_PSETS_DEFINE_READ_OUT(ReadOut, Members, Params, ROWS) \
  void ReadOut(const Members& members, Params* out) { ROWS(QEL_PSETS_READ_PARAM, QEL_PSETS_SKIP) }
