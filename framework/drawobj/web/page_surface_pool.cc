/*
 * The lookup is one process-wide pointer, asked again on each call, so a later change of document
 * is picked up.
 */
#include "framework/drawobj/web/page_surface_pool.h"

#include "framework/graphics/surface/surface_pool.h"

namespace qel {
namespace {

DocumentSurfacePoolLookup g_lookup = nullptr;

}  // namespace

void SetDocumentSurfacePoolLookup(DocumentSurfacePoolLookup lookup) { g_lookup = lookup; }

SurfacePool* GetPageSurfacePool() {
  if (g_lookup != nullptr) {
    if (SurfacePool* pool = g_lookup()) return pool;
  }
  return GetDefaultSurfacePool();
}

}  // namespace qel
