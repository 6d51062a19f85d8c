#pragma once

#include "gui/DebugRectProvider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The On/Off switch of hover help on the hub's Settings page: two 64 x 28 segments at the left
    edge, 4 pixels apart, centred vertically. A change needs press and release on the same
    segment and is reported through onToggle. */
class HoverHelpSettingControl : public juce::Component,
                                public DebugRectProvider
{
public:
    HoverHelpSettingControl (bool initialValue, std::function<void (bool)> onToggleCallback);
    ~HoverHelpSettingControl() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void collectDebugRects (juce::Array<juce::Rectangle<int>>& rects) const override;

    bool getValue() const noexcept { return value; }

private:
    int segmentAt (juce::Point<int> position) const;

    juce::Font font;
    juce::Rectangle<int> onBounds;
    juce::Rectangle<int> offBounds;
    bool value;
    int pressedSegment = -1;

public:
    /** Called with the new value after the user changed it. */
    std::function<void (bool)> onToggle;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverHelpSettingControl)
};
