#pragma once

#include <lumora/foundation/core/Referenced.h>
#include <lumora/foundation/math/Real.h>

namespace lumora::zandel {

class Timeline;

/// A host's own rule for what a timeline does at the end of its range, in place of `PlaybackMode`.
class ZANDEL_API TimelineController : public Referenced {
public:
    /// Called after every advance of the timeline's own clock; `frame` is its current frame and may be changed.
    virtual void ProcessPlaybackMode(Timeline* timeline, const RealFloat& elapsed, const RealFloat& start,
                                     const RealFloat& end, RealFloat& frame) = 0;
    /// Called by the timeline's destructor, before it lets go of the controller.
    virtual void OnTimelineDestroyed() = 0;
};

} // namespace lumora::zandel
