#pragma once

#include <juce_graphics/juce_graphics.h>

/** A component that can show the rectangles of its internal layout to the debug overlay.
    Implementations append rectangles in their own local coordinates and never remove any. */
class DebugRectProvider
{
public:
    virtual ~DebugRectProvider() = default;

    virtual void collectDebugRects (juce::Array<juce::Rectangle<int>>& rects) const = 0;
};
