// Where the web object makes its page surface: the current document
// widget's surface pool when the web views installed a lookup and it names
// one, else the default surface pool.
#pragma once

namespace qel {

class SurfacePool;

// The current document widget's pool, or null (no document or no pool).
using DocumentSurfacePoolLookup = SurfacePool* (*)();

void SetDocumentSurfacePoolLookup(DocumentSurfacePoolLookup lookup);
SurfacePool* GetPageSurfacePool();

}  // namespace qel
