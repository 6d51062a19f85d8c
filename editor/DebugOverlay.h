#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A layout-inspection layer stacked above every other child of the editor. It stays inactive
    for its whole life: it draws nothing, takes no click and changes nothing, so the editor looks
    and behaves as if it were not there. */
class DebugOverlay : public juce::Component,
                     private juce::Timer
{
public:
    DebugOverlay();
    ~DebugOverlay() override;

    /** Always false: every mouse event goes to the components underneath. */
    bool hitTest (int x, int y) override;

    void resized() override;
    void parentSizeChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    /** Every overlay that exists now, one per open editor of the process. Message thread only. */
    static juce::Array<DebugOverlay*> liveOverlays;

private:
    void timerCallback() override;
    void coverParent();

    bool active = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DebugOverlay)
};
