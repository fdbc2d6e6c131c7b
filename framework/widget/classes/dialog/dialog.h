// Dialog ("dialog"): a box that stops touches from passing through it and
// maps numeric button ids to the resource ids of its button widgets, so
// that the application finds a dialog's buttons and sets their labels by
// number. A second registration of an id wins. Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/widget/classes/box/box.h"
#include "framework/widget/classes/dialog/dialog_button_map.h"

namespace qel::widget {

inline constexpr char kDialogTypeName[] = "dialog";

class Dialog : public WidgetClass<Dialog, Box> {
 public:
  Dialog(WidgetBase* parent, int32_t creation_flags);
  ~Dialog() override;

  static const char* StaticTypeName() { return kDialogTypeName; }
  static const WidgetClassDescription& Description();
  // The button map made its tree (a dialog without one could register no
  // button and find no part: its creator refuses it).
  bool IsWhole() const { return buttons_.tree().HasHeader(); }

  // Touches that bubble up from the dialog's descendants stop here.
  int32_t OnTouch(WidgetEvent* event) override;       // 8
  int32_t OnPanelTouch(WidgetEvent* event) override;  // 9

  // The records up to the one whose id is 0; a table whose first id is 0
  // changes nothing. A record the map has no room for is left out, and a
  // line says so: the dialog then has no such button or part.
  void RegisterButtons(const DialogButtonRecord* table);
  void RegisterButtons(const DialogPartRecord* table);
  // The registered button among the descendants (depth first), or null.
  WidgetBase* FindButton(int32_t button_id);
  // -1 when FindButton finds nothing; else the button's label setter's
  // answer.
  [[nodiscard]] int32_t SetButtonString(int32_t button_id, const char16_t* text);

  const DialogButtonMap& buttons() const { return buttons_; }

 private:
  DialogButtonMap buttons_;
};

}  // namespace qel::widget
