#pragma once

#include "gui/DebugForegroundLayer.h"
#include "gui/DebugRectProvider.h"
#include "ModalLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The dialog drawn inside the editor window: a translucent scrim over the whole editor and a
    centred card with an optional header (title, tabs), a body text, single-line fields, an
    optional custom component, a footnote and a row of buttons.

    It never runs a modal loop: present() shows a Config and returns at once, and the dialog
    later closes through a button, Enter or Escape, calling the result callback exactly once
    with the closing id and the text of every field. Message thread only. */
class EmbeddedModal : public juce::Component,
                      public DebugRectProvider,
                      public DebugForegroundLayer
{
public:
    /** One run of body text; highlighted runs are drawn in the accent colour. */
    struct MessageSpan
    {
        juce::String text;
        bool highlight = false;
    };

    /** One input line. Its text comes back in the values under id. */
    struct TextField
    {
        juce::String id;
        juce::String placeholder;
        juce::String text;
        bool secret = false; // every character shown as "*"
        bool readOnly = false;
        int maxLength = 0; // the longest text the user can enter; below 1 means 512
    };

    /** One button of the bottom row; a click closes the dialog with id. */
    struct Button
    {
        juce::String label;
        int id = 0;
        bool primary = false;
        bool destructive = false;
    };

    /** Everything one showing of the dialog displays. */
    struct Config
    {
        juce::String title;
        juce::String message;
        juce::Array<MessageSpan> spans; // drawn instead of message when not empty
        juce::String footnote;
        juce::Array<TextField> fields;
        juce::Array<Button> buttons;
        int defaultButtonId = 1; // chosen by Enter; primary when no button is
        int cancelButtonId = 0;  // chosen by Escape
        bool escapeCancels = true;
        bool enterSubmits = true;
        std::function<std::unique_ptr<juce::Component>()> createComponent;
        int componentHeight = 0;
        juce::StringArray tabs;
        int activeTab = 0;
        std::function<void (int)> onTabSelected;
    };

    using ResultCallback = std::function<void (int, const juce::StringPairArray&)>;

    EmbeddedModal();
    ~EmbeddedModal() override;

    //==============================================================================
    /** Shows a configuration. A hidden dialog becomes visible, calls onVisibilityChanged (true)
        and focuses its first editable field. A dialog already showing is rebuilt in place:
        editable fields keep what the user typed under the same id, and the previous result
        callback is dropped without being called. */
    void present (const Config& newConfig, ResultCallback newOnResult);

    /** Closes with this result: hides, clears, calls onVisibilityChanged (false) and then the
        result callback. Does nothing while the dialog is hidden. */
    void dismiss (int result);

    /** Closes as Escape does: the cancel button, else the default button, else the last one. */
    void triggerCancel();

    /** Every field's id with its current text, in order; keys compare ignoring case. */
    juce::StringPairArray collectValues() const;

    const Config& getConfig() const noexcept { return config; }

    /** Called with true after the dialog was shown and with false after it was hidden. */
    std::function<void (bool)> onVisibilityChanged;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    void collectDebugRects (juce::Array<juce::Rectangle<int>>& rects) const override;

    /** Keeps Tab inside the dialog while it is open. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

private:
    void applyConfig (const Config& newConfig, ResultCallback newOnResult);
    void clearDialog();
    void buildFields();
    void buildButtons();
    void submit();
    void focusFirstEditableField();
    int findTabAt (juce::Point<int> position) const;
    int measureTextHeight (const juce::String& text, const juce::Font& font, int width) const;
    /** What the card has to hold at the current size; lays out the body's spans on the way. */
    ModalLayout::Input measureContent();
    /** Moves every part of the dialog to where the layout puts it. */
    void placeContent (const ModalLayout& layout, int bodyHeight);
    void layOutBody (const juce::Rectangle<int>& bounds, int available, int bodyHeight);

    Config config;
    ResultCallback onResult;
    juce::OwnedArray<juce::TextEditor> textEditors;
    juce::OwnedArray<juce::TextButton> buttonComponents;
    juce::Label titleLabel, messageLabel, footnoteLabel;
    juce::TextLayout spanLayout;
    juce::Rectangle<int> spanBounds;
    bool drawSpans = false;
    juce::StringPairArray retainedValues { true };
    std::unique_ptr<juce::Component> customComponent;
    juce::Rectangle<int> panelBounds, headerBounds;
    juce::Array<juce::Rectangle<int>> tabBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmbeddedModal)
};
