// PageTurnProgramSet: the page turn's thirteen programs, each binding
// followed by the instance it is bound through, and its quads and vertex
// stream. The five page pairs come first (bottom_round, bottom_round_empty,
// top_round, bottom, top: each vertex program with the fragment program of
// its name), then the texture-space and clip-space quads, the stream, and
// the full-quad vertex program with the copy and shadow fragment programs.
// Members are destroyed in reverse: each instance before its binding, the
// stream and the quads after the programs behind them.
//
// The quads and the stream start empty; the page-turn renderer builds them
// (BuildQuadVertexBuffers, PageTurnVertexStream::Init) and creates the
// programs. Nothing here writes the caches of the quad, copy and shadow
// bindings: they start at zero and are the renderer's to fill.
#pragma once

#include "framework/effects/params/bindings/page_turn_fragment_bindings.h"
#include "framework/effects/params/bindings/page_turn_vertex_bindings.h"
#include "framework/effects/params/objects/page_turn_resources.h"
#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/runtime/heap/global_heap.h"

namespace qel {

class PageTurnProgramSet : public GlobalHeapObject {
 public:
  PageTurnProgramSet() = default;
  PageTurnProgramSet(const PageTurnProgramSet&) = delete;
  PageTurnProgramSet& operator=(const PageTurnProgramSet&) = delete;

  PageTurnBottomRoundVpBinding bottom_round_vp;
  VertexProgramInstance bottom_round_vp_instance{&bottom_round_vp};
  PageTurnBottomRoundFpBinding bottom_round_fp;
  FragmentProgramInstance bottom_round_fp_instance{&bottom_round_fp};
  PageTurnBottomRoundEmptyVpBinding bottom_round_empty_vp;
  VertexProgramInstance bottom_round_empty_vp_instance{&bottom_round_empty_vp};
  PageTurnBottomRoundEmptyFpBinding bottom_round_empty_fp;
  FragmentProgramInstance bottom_round_empty_fp_instance{&bottom_round_empty_fp};
  PageTurnTopRoundVpBinding top_round_vp;
  VertexProgramInstance top_round_vp_instance{&top_round_vp};
  PageTurnTopRoundFpBinding top_round_fp;
  FragmentProgramInstance top_round_fp_instance{&top_round_fp};
  PageTurnBottomVpBinding bottom_vp;
  VertexProgramInstance bottom_vp_instance{&bottom_vp};
  PageTurnBottomFpBinding bottom_fp;
  FragmentProgramInstance bottom_fp_instance{&bottom_fp};
  PageTurnTopVpBinding top_vp;
  VertexProgramInstance top_vp_instance{&top_vp};
  PageTurnTopFpBinding top_fp;
  FragmentProgramInstance top_fp_instance{&top_fp};
  QuadVertexBuffers texture_quad;
  QuadVertexBuffers clip_quad;
  PageTurnVertexStream stream;
  PageTurnQuadVpBinding quad_vp;
  VertexProgramInstance quad_vp_instance{&quad_vp};
  PageTurnPureCopyFpBinding pure_copy_fp;
  FragmentProgramInstance pure_copy_fp_instance{&pure_copy_fp};
  PageTurnShadowFpBinding shadow_fp;
  FragmentProgramInstance shadow_fp_instance{&shadow_fp};
};

}  // namespace qel
