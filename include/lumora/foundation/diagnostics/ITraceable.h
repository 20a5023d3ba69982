#pragma once

#include <lumora/foundation/core/Export.h>

namespace lumora::zandel {

class MemoryTracer;

/// An object that can tell a MemoryTracer what it holds. The address of this base is its identity in a report.
class ZANDEL_API ITraceable {
public:
    virtual ~ITraceable() = default;

    /// Reports the object's own bytes and tags, and passes the objects that it holds to `tracer->EmitObject`.
    virtual void Emit(MemoryTracer* tracer) = 0;
};

} // namespace lumora::zandel
