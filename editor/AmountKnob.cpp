#include "AmountKnob.h"

#include "gui/CustomLookAndFeel.h"
#include "gui/Theme.h"
#include "processor/ParameterLayout.h"

namespace
{
    // The bottom strip under the ring: an 8-pixel gap, the caption row and the value row.
    constexpr int textStripHeight = 36;
    constexpr int textGap = 8;
    constexpr int captionHeight = 14;

    struct TextRows
    {
        juce::Rectangle<int> caption;
        juce::Rectangle<int> value;
    };

    TextRows textRows (int width, int height)
    {
        const int strip = juce::jmin (height, textStripHeight);
        const int gap = juce::jmin (strip, textGap);
        const int caption = juce::jmin (strip - gap, captionHeight);
        const int top = height - strip + gap;

        return { { 0, top, width, caption },
                 { 0, top + caption, width, strip - gap - caption } };
    }
}

AmountKnob::AmountKnob (juce::AudioProcessorValueTreeState& state)
    : labelFont (CustomLookAndFeel::makeMonoFont (13.0f, false)),
      valueFont (CustomLookAndFeel::makeMonoFont (10.0f, false))
{
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange (0.0, 1.0, 0.001);
    slider.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    slider.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    // 300 pixels for the whole range: half a turn is 150 pixels of vertical travel.
    slider.setMouseDragSensitivity (300);
    slider.setTooltip ("How much of the effect is applied.");

    slider.onValueChange = [this] {
        if (onValueChanged)
            onValueChanged ((float) slider.getValue());
        repaint();
    };
    slider.onDragStart = [this] {
        if (onGestureStart)
            onGestureStart();
    };
    slider.onDragEnd = [this] {
        if (onGestureEnd)
            onGestureEnd();
    };

    addAndMakeVisible (slider);

    // Without the parameter the knob still turns, it just drives nothing.
    if (state.getParameter (VexoParameters::amount) != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, VexoParameters::amount, slider);
}

AmountKnob::~AmountKnob()
{
    // A run of notches still open ends here, while the attachment can still close the host's
    // gesture; the owner may already be gone, so it is not told.
    onGestureStart = nullptr;
    onGestureEnd = nullptr;
    onValueChanged = nullptr;
    slider.finishWheelEdit();
}

juce::String AmountKnob::getValueText() const
{
    return VexoParameters::amountToText ((float) slider.getValue(), 0);
}

//==============================================================================
void AmountKnob::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int knobHeight = h > textStripHeight ? h - textStripHeight : 0;
    const int side = juce::jmin (knobHeight, w);

    slider.setBounds ((w - side) / 2, (knobHeight - side) / 2, side, side);
}

void AmountKnob::paint (juce::Graphics& g)
{
    const auto rows = textRows (getWidth(), getHeight());

    g.setColour (Theme::atOpacity (juce::Colours::white, isEnabled() ? 0.9 : 0.3));

    g.setFont (labelFont);
    g.drawText ("Amount", rows.caption, juce::Justification::centred, true);

    g.setFont (valueFont);
    g.drawText (getValueText(), rows.value, juce::Justification::centred, true);
}

void AmountKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Only around the slider: a double-click on the slider itself takes its own return value.
    if (! isEnabled() || ! e.mods.isLeftButtonDown())
        return;

    slider.finishWheelEdit();

    // Reset as the slider's own double-click does: inside a drag notification, so that the
    // attachment wraps the write in a host gesture and onGestureStart and onGestureEnd bracket
    // it, even when the value is already 0.
    const juce::Slider::ScopedDragNotification drag (slider);
    slider.setValue (0.0, juce::sendNotificationSync);
}

void AmountKnob::collectDebugRects (juce::Array<juce::Rectangle<int>>& rects) const
{
    if (slider.getWidth() > 0 && slider.getHeight() > 0)
        rects.add (slider.getBounds());

    if (getWidth() < 1)
        return;

    const auto rows = textRows (getWidth(), getHeight());
    if (rows.caption.getHeight() > 0)
        rects.add (rows.caption);
    if (rows.value.getHeight() > 0)
        rects.add (rows.value);
}
