#include "DebugOverlay.h"

#include "gui/CustomLookAndFeel.h"

juce::Array<DebugOverlay*> DebugOverlay::liveOverlays;

DebugOverlay::DebugOverlay()
{
    active = false;
    setInterceptsMouseClicks (false, true);
    setAlwaysOnTop (true);
    setOpaque (false);
    liveOverlays.add (this);
    stopTimer();
}

DebugOverlay::~DebugOverlay()
{
    liveOverlays.removeFirstMatchingValue (this);
}

bool DebugOverlay::hitTest (int, int)
{
    return false;
}

void DebugOverlay::resized()
{
    coverParent();
}

void DebugOverlay::parentSizeChanged()
{
    coverParent();
}

void DebugOverlay::parentHierarchyChanged()
{
    coverParent();
}

void DebugOverlay::coverParent()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

void DebugOverlay::paint (juce::Graphics& g)
{
    // The font the rectangles' labels would use. The overlay is never switched on, so it
    // leaves the editor's picture untouched.
    g.setFont (CustomLookAndFeel::makeMonoFont (12.0f, true));
}

void DebugOverlay::mouseDown (const juce::MouseEvent&)
{
}

void DebugOverlay::timerCallback()
{
}
