#include "EmbeddedModal.h"

#include "engine/RoundHalfToEven.h"
#include "ModalLayout.h"
#include "ModalText.h"

#include "gui/CustomLookAndFeel.h"
#include "gui/Theme.h"

#include <algorithm>
#include <cmath>

namespace
{
    /** A dialog button that only the left mouse button presses: a right or middle click on
        "Delete" must never delete anything. */
    class LeftOnlyTextButton : public juce::TextButton
    {
    public:
        using juce::TextButton::TextButton;

        void mouseDown (const juce::MouseEvent& e) override
        {
            // Remembers how this press began, because the drag and the release must be judged by
            // the same press.
            leftPressed = e.mods.isLeftButtonDown();
            if (leftPressed)
                juce::TextButton::mouseDown (e);
        }

        void mouseDrag (const juce::MouseEvent& e) override
        {
            // The base class never saw a press that was held back, so its drags are held back too.
            if (leftPressed && e.mods.isLeftButtonDown())
                juce::TextButton::mouseDrag (e);
        }

        void mouseUp (const juce::MouseEvent& e) override
        {
            // The click may close the dialog and delete this button: nothing after the base call.
            const bool wasPressed = leftPressed;
            // Cleared before the base call, since that call may run onClick and with it the end of
            // this button.
            leftPressed = false;
            if (wasPressed)
                juce::TextButton::mouseUp (e);
        }

    private:
        bool leftPressed = false;
    };

    /** Tab and Shift-Tab go round the dialog's own fields and buttons. Without it they would
        move on to the editor's controls under the scrim, where Return acts unseen. */
    class DialogFocusTraverser : public juce::ComponentTraverser
    {
    public:
        explicit DialogFocusTraverser (juce::Component& dialogToUse) : dialog (dialogToUse) {}

        juce::Component* getDefaultComponent (juce::Component*) override
        {
            // The parent passed in is ignored. With nothing focusable inside, the dialog itself is
            // the answer, so focus still cannot leave it.
            const auto all = inside();
            return all.empty() ? &dialog : all.front();
        }

        juce::Component* getNextComponent (juce::Component* current) override { return step (current, 1); }
        juce::Component* getPreviousComponent (juce::Component* current) override { return step (current, -1); }
        std::vector<juce::Component*> getAllComponents (juce::Component*) override { return inside(); }

    private:
        // JUCE's own traverser, rooted at the dialog, supplies the usual order and leaves out
        // hidden or disabled children.
        std::vector<juce::Component*> inside() const { return juce::KeyboardFocusTraverser().getAllComponents (&dialog); }

        juce::Component* step (juce::Component* current, int direction) const
        {
            const auto all = inside();
            if (all.empty())
                return &dialog;

            // The dialog can hold the focus itself and is not in the list: Tab then enters at the
            // first entry, Shift-Tab at the last.
            const auto found = std::find (all.begin(), all.end(), current);
            if (found == all.end())
                return direction > 0 ? all.front() : all.back();

            // Adding count keeps the left side of % from going negative. With 4 entries, back from
            // index 0 gives (0 - 1 + 4) % 4 = 3, and forward from 3 gives (3 + 1 + 4) % 4 = 0.
            const auto count = (int) all.size();
            return all[(size_t) (((int) (found - all.begin()) + direction + count) % count)];
        }

        // Held by reference, so the traverser must not outlive the dialog.
        juce::Component& dialog;
    };

    juce::Font titleFont() { return CustomLookAndFeel::makeMonoFont (14.0f, true); }
    juce::Font bodyFont() { return CustomLookAndFeel::makeMonoFont (12.0f, false); }
    juce::Font tabFont() { return CustomLookAndFeel::makeMonoFont (11.0f, true); }
    juce::Font buttonFont() { return CustomLookAndFeel::makeMonoFont (13.0f, false); }

    constexpr int defaultMaxLength = 512;
    // Pixels to the left and right of a tab's rectangle that still count as the tab.
    constexpr int tabHitSlop = 8;

    // The default and cancel ids in a Config need not belong to any button, so they are checked
    // here before use as a result.
    bool hasButtonWithId (const juce::Array<EmbeddedModal::Button>& buttons, int id)
    {
        for (const auto& button : buttons)
            if (button.id == id)
                return true;
        return false;
    }

    // Return or Escape with a modifier held does not count, so Shift-Return, for example, is left
    // for others to handle.
    bool isPlainKey (const juce::KeyPress& key, int keyCode)
    {
        const auto mods = key.getModifiers();
        return key.getKeyCode() == keyCode
               && ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown());
    }

    // Without a border the text gets the full width it was measured for. Clicks pass through the
    // label to the dialog behind it.
    void setUpLabel (juce::Label& label, juce::Colour colour)
    {
        label.setEditable (false, false, false);
        label.setBorderSize ({});
        label.setJustificationType (juce::Justification::centredLeft);
        label.setInterceptsMouseClicks (false, false);
        label.setColour (juce::Label::textColourId, colour);
    }
}

EmbeddedModal::EmbeddedModal()
{
    setAlwaysOnTop (true);
    // Lets the dialog hold the focus itself, so keyPressed() works even when there is no field to
    // type in.
    setWantsKeyboardFocus (true);
    // Catches clicks over the whole area, so none reach the editor's controls under the scrim.
    setInterceptsMouseClicks (true, true);
    setOpaque (false);

    const auto& palette = Theme::editorPalette();
    setUpLabel (titleLabel, palette.textPrimary);
    setUpLabel (messageLabel, palette.textSecondary);
    setUpLabel (footnoteLabel, palette.textSecondary);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (messageLabel);
    addAndMakeVisible (footnoteLabel);

    // Visibility is also the state that present() and dismiss() test, so the dialog must start
    // hidden.
    setVisible (false);
}

EmbeddedModal::~EmbeddedModal() = default;

std::unique_ptr<juce::ComponentTraverser> EmbeddedModal::createKeyboardFocusTraverser()
{
    return std::make_unique<DialogFocusTraverser> (*this);
}

//==============================================================================
void EmbeddedModal::present (const Config& newConfig, ResultCallback newOnResult)
{
    if (isVisible())
    {
        // Another page of the same showing: what was typed so far follows the field ids.
        const auto values = collectValues();
        // Merged rather than replaced, so text survives pages that lack its field: type "abc"
        // under "name", go to a page without "name" and back, and "abc" is shown again. This has
        // to happen before applyConfig() deletes the editors.
        for (const auto& key : values.getAllKeys())
            retainedValues.set (key, values[key]);

        // The old rectangles belong to the old tabs. resized() returns early while the dialog has
        // no size, and they would then still answer clicks.
        tabBounds.clear();
        applyConfig (newConfig, std::move (newOnResult));
        // Called by hand because new contents do not change the size, so JUCE would not lay out
        // again.
        resized();
        repaint();

        // A direct child that has the focus keeps it. Otherwise the dialog takes it, so that
        // Return and Escape still arrive after the old editors are gone.
        for (auto* child : getChildren())
            if (child->hasKeyboardFocus (false))
                return;

        grabKeyboardFocus();
        return;
    }

    tabBounds.clear();
    retainedValues.clear();
    applyConfig (newConfig, std::move (newOnResult));

    setVisible (true);
    // Raised without taking the focus, which is given out at the end.
    toFront (false);

    // The owner may delete the dialog inside the callback. The callback runs from a copy, so it
    // may also reassign onVisibilityChanged.
    const juce::Component::SafePointer<EmbeddedModal> self (this);
    if (auto callback = onVisibilityChanged)
        callback (true);
    if (self == nullptr)
        return;

    // Layout comes after the callback, so a size set there counts, and before focusing, because it
    // decides which editors are visible and a hidden one cannot take the focus.
    resized();
    focusFirstEditableField();
}

void EmbeddedModal::applyConfig (const Config& newConfig, ResultCallback newOnResult)
{
    // Stored first, since everything below, including the two build methods, reads the member and
    // not the argument.
    config = newConfig;
    onResult = std::move (newOnResult);

    titleLabel.setText (config.title, juce::dontSendNotification);
    messageLabel.setText (config.message, juce::dontSendNotification);
    footnoteLabel.setText (config.footnote, juce::dontSendNotification);

    buildFields();
    buildButtons();

    // The old component is destroyed before the factory runs, so the two never exist together. A
    // factory that returns null leaves the dialog without one.
    customComponent.reset();
    if (config.createComponent)
    {
        if (auto made = config.createComponent())
        {
            customComponent = std::move (made);
            addAndMakeVisible (*customComponent);
        }
    }
}

// Relies on editors and config.fields sharing their indices. If every field is read-only, or there
// is none, the dialog takes the focus so its keys work.
void EmbeddedModal::focusFirstEditableField()
{
    for (int i = 0; i < textEditors.size() && i < config.fields.size(); ++i)
    {
        if (! config.fields.getReference (i).readOnly)
        {
            textEditors.getUnchecked (i)->grabKeyboardFocus();
            return;
        }
    }
    grabKeyboardFocus();
}

void EmbeddedModal::dismiss (int result)
{
    // Makes a second close harmless: once hidden, a late click or key cannot call the result
    // callback again.
    if (! isVisible())
        return;

    // Read now, because clearDialog() deletes the editors that hold the text.
    const auto values = collectValues();
    // Moved out so that a present() made from a callback can install its own. A moved-from
    // std::function has no specified content, hence the explicit null.
    auto callback = std::move (onResult);
    onResult = nullptr;

    // Hidden and cleared before the callbacks, so a present() from one of them begins a fresh
    // showing and nothing wipes it afterwards.
    setVisible (false);
    clearDialog();

    // The owner may present a new configuration from either callback, or even delete the
    // dialog: from here on only copies are touched.
    if (auto visibilityCallback = onVisibilityChanged)
        visibilityCallback (false);

    if (callback)
        callback (result, values);
}

void EmbeddedModal::submit()
{
    // Tested here as well as in keyPressed(), because an editor's onReturnKey comes straight to
    // this method.
    if (! config.enterSubmits)
        return;

    // Without buttons the result is 0. If the default id matches no button, the last one decides:
    // ids 5 and 7 with defaultButtonId 1 give 7.
    int result = 0;
    if (hasButtonWithId (config.buttons, config.defaultButtonId))
        result = config.defaultButtonId;
    else if (! config.buttons.isEmpty())
        result = config.buttons.getLast().id;

    dismiss (result);
}

void EmbeddedModal::triggerCancel()
{
    // Without buttons the result is 0, whatever cancelButtonId says.
    if (config.buttons.isEmpty())
    {
        dismiss (0);
        return;
    }

    // With the default ids (cancel 0, default 1) and a single button of id 1, Escape reports 1, so
    // the owner receives the id of a button that exists.
    if (hasButtonWithId (config.buttons, config.cancelButtonId))
        dismiss (config.cancelButtonId);
    else if (hasButtonWithId (config.buttons, config.defaultButtonId))
        dismiss (config.defaultButtonId);
    else
        dismiss (config.buttons.getLast().id);
}

juce::StringPairArray EmbeddedModal::collectValues() const
{
    juce::StringPairArray values (true);
    for (int i = 0; i < config.fields.size(); ++i)
    {
        // The array gives null for an index it does not have, and the field then reports an empty
        // text. Of two fields with the same id, the later one's text is kept.
        const auto* editor = textEditors[i];
        values.set (config.fields.getReference (i).id, editor != nullptr ? editor->getText() : juce::String());
    }
    return values;
}

// Leaves config alone, so getConfig() still answers after closing.
void EmbeddedModal::clearDialog()
{
    customComponent.reset();
    textEditors.clear();
    buttonComponents.clear();
    tabBounds.clear();
    retainedValues.clear();
    spanBounds = {};
    drawSpans = false;
}

//==============================================================================
void EmbeddedModal::buildFields()
{
    // Deletes what the user typed, so present() must have saved it in retainedValues by now.
    textEditors.clear();
    const auto& palette = Theme::editorPalette();

    for (const auto& field : config.fields)
    {
        auto* editor = textEditors.add (std::make_unique<juce::TextEditor>());
        editor->setMultiLine (false);

        const auto font = bodyFont();
        editor->setFont (font);
        editor->setJustification (juce::Justification::centredLeft);
        editor->setBorder (juce::BorderSize<int> (0));
        editor->setIndents (8, 0);
        editor->setTextToShowWhenEmpty (field.placeholder, palette.textSecondary.withAlpha ((juce::uint8) 0x66));

        // A read-only field always shows the Config's text, even if an earlier page stored a value
        // under its id.
        const bool keepTyped = ! field.readOnly && retainedValues.containsKey (field.id);
        editor->setText (keepTyped ? retainedValues[field.id] : field.text, false);
        editor->applyFontToAllText (font);

        // JUCE takes 0 as "no limit", so anything below 1 is replaced first: 0 becomes 512, while
        // 1 stays 1.
        editor->setInputRestrictions (field.maxLength < 1 ? defaultMaxLength : field.maxLength, {});
        editor->setSelectAllWhenFocused (! field.readOnly);
        editor->setPopupMenuEnabled (false);
        editor->setReadOnly (field.readOnly);
        editor->setCaretVisible (! field.readOnly);

        editor->setColour (juce::TextEditor::backgroundColourId, palette.fieldBackground);
        editor->setColour (juce::TextEditor::textColourId, field.readOnly ? palette.textSecondary : palette.textPrimary);
        editor->setColour (juce::TextEditor::outlineColourId, palette.border);
        editor->setColour (juce::TextEditor::focusedOutlineColourId, palette.accent.withAlpha ((juce::uint8) 0x99));

        // Changes only what is displayed; getText() and so the collected values still hold the
        // real characters.
        if (field.secret)
            editor->setPasswordCharacter ((juce::juce_wchar) '*');

        // The editor reports Return and Escape from its own message, after the key was taken.
        editor->onReturnKey = [this] { submit(); };
        // escapeCancels is read when the key arrives, so the page showing at that moment decides.
        // triggerCancel() does not test it, so the test belongs here.
        editor->onEscapeKey = [this] {
            if (config.escapeCancels)
                triggerCancel();
        };

        addAndMakeVisible (editor);
    }
}

void EmbeddedModal::buildButtons()
{
    buttonComponents.clear();

    // Needs a pass of its own: whether the default button is promoted depends on all buttons,
    // including later ones.
    bool anyPrimary = false;
    for (const auto& button : config.buttons)
        anyPrimary = anyPrimary || button.primary;

    const auto& role = CustomLookAndFeel::getButtonRolePropertyId();
    for (const auto& button : config.buttons)
    {
        auto* component = buttonComponents.add (std::make_unique<LeftOnlyTextButton> (button.label));
        component->setMouseCursor (juce::MouseCursor::PointingHandCursor);

        // Primary wins over destructive, and destructive over the promotion of the default button.
        // A destructive "Delete" that is also the default therefore keeps its destructive look.
        if (button.primary)
            component->getProperties().set (role, "primary");
        else if (button.destructive)
            component->getProperties().set (role, "destructive");
        else if (! anyPrimary && button.id == config.defaultButtonId)
            component->getProperties().set (role, "primary");

        // Copied, because button refers into config.buttons, which a later present() replaces.
        // dismiss() deletes this very button, so the lambda must do nothing after it.
        const int id = button.id;
        component->onClick = [this, id] { dismiss (id); };
        addAndMakeVisible (component);
    }
}

//==============================================================================
int EmbeddedModal::measureTextHeight (const juce::String& text, const juce::Font& font, int width) const
{
    return ModalText::measureTextHeight (text, font, width);
}

void EmbeddedModal::resized()
{
    // present() may lay out before the owner has given the dialog a size; the next resize then
    // does the work.
    if (getWidth() < 1 || getHeight() < 1)
        return;

    const auto in = measureContent();
    placeContent (ModalLayout::compute (in), in.bodyHeight);
}

ModalLayout::Input EmbeddedModal::measureContent()
{
    const int w = getWidth();
    const int h = getHeight();
    // All wrapped texts are measured at this one width, because their heights depend on where the
    // lines break.
    const int contentWidth = ModalLayout::contentWidthFor (w);
    const auto& palette = Theme::editorPalette();

    ModalLayout::Input in;
    in.width = w;
    in.height = h;

    if (! config.spans.isEmpty())
    {
        juce::AttributedString attributed;
        for (const auto& span : config.spans)
            attributed.append (span.text, bodyFont(), span.highlight ? palette.accentText : palette.textSecondary);
        attributed.setJustification (juce::Justification::centredLeft);
        attributed.setWordWrap (juce::AttributedString::byWord);
        // Kept in the member for paint(), which draws it without measuring again. The span colours
        // are fixed at this point.
        spanLayout.createLayout (attributed, (float) contentWidth);
        // Rounded up so the last line is not cut: 30.2 needs 31 pixels.
        in.bodyHeight = (int) std::ceil (spanLayout.getHeight());
    }
    else
    {
        in.bodyHeight = measureTextHeight (config.message, bodyFont(), contentWidth);
    }

    in.titleHeight = measureTextHeight (config.title, titleFont(), contentWidth);
    in.footnoteHeight = measureTextHeight (config.footnote, bodyFont(), contentWidth);
    in.numFields = textEditors.size();
    in.hasComponent = customComponent != nullptr;
    in.componentHeight = config.componentHeight;

    // Tab and button widths are added in the Config's order, because the resulting rectangles are
    // matched back by index.
    for (const auto& tab : config.tabs)
        in.tabWidths.add ((int) roundHalfToEven (ModalText::measureTextWidth (tabFont(), tab)));
    for (const auto& button : config.buttons)
        in.buttonWidths.add (ModalLayout::buttonWidthFor (
            (int) roundHalfToEven (ModalText::measureTextWidth (buttonFont(), button.label))));

    return in;
}

void EmbeddedModal::placeContent (const ModalLayout& layout, int bodyHeight)
{
    // These stored rectangles are what paint(), findTabAt() and collectDebugRects() work from
    // until the next layout.
    panelBounds = layout.panel;
    headerBounds = layout.header;
    tabBounds = layout.tabs;

    titleLabel.setFont (titleFont());
    messageLabel.setFont (bodyFont());
    footnoteLabel.setFont (bodyFont());

    titleLabel.setBounds (layout.title);
    titleLabel.setVisible (layout.titleVisible);

    layOutBody (layout.body, layout.hasBody ? layout.bodyAvailable : 0, bodyHeight);

    for (int i = 0; i < textEditors.size() && i < layout.fields.size(); ++i)
    {
        const auto bounds = layout.fields.getReference (i);
        textEditors.getUnchecked (i)->setBounds (bounds);
        // A rectangle without height means the field gets no room. Hiding the editor also takes it
        // out of the Tab order, but its text is still collected.
        textEditors.getUnchecked (i)->setVisible (bounds.getHeight() != 0);
    }

    if (customComponent != nullptr)
        customComponent->setBounds (layout.component);

    footnoteLabel.setBounds (layout.footnote);
    footnoteLabel.setVisible (layout.footnoteVisible);

    for (int i = 0; i < buttonComponents.size() && i < layout.buttons.size(); ++i)
        buttonComponents.getUnchecked (i)->setBounds (layout.buttons.getReference (i));
}

void EmbeddedModal::layOutBody (const juce::Rectangle<int>& bounds, int available, int bodyHeight)
{
    // Reset first, so a body without spans leaves nothing from the previous page for paint() to
    // draw.
    spanBounds = {};
    drawSpans = false;

    if (bodyHeight <= 0)
    {
        messageLabel.setVisible (false);
        return;
    }

    if (! config.spans.isEmpty())
    {
        // Spans are drawn by paint(); the label would put the plain message on top of them.
        messageLabel.setVisible (false);
        spanBounds = bounds;
        drawSpans = available > 0;
        return;
    }

    // Shortened from config.message each time and not from the label's own text, so the full
    // message returns when the dialog grows.
    messageLabel.setText (available > 0 ? ModalText::shortenToFit (config.message, bodyFont(), bounds.getWidth(), bounds.getHeight())
                                        : juce::String(),
                          juce::dontSendNotification);
    messageLabel.setBounds (bounds);
    messageLabel.setVisible (available > 0);
}

//==============================================================================
void EmbeddedModal::paint (juce::Graphics& g)
{
    const auto& palette = Theme::editorPalette();
    g.fillAll (palette.scrim);

    // Until the first layout there is no card, only the scrim.
    if (panelBounds.isEmpty())
        return;

    g.setColour (palette.cardBackground);
    g.fillRect (panelBounds);
    if (! headerBounds.isEmpty())
    {
        g.setColour (palette.headerBackground);
        g.fillRect (headerBounds);
    }

    // Drawn after both fills, which would otherwise cover the outline.
    g.setColour (palette.border);
    g.drawRect (panelBounds, 1);
    // Kept one pixel inside the outline at both ends: a card from x 100 to 500 gets a line from
    // 101 to 499.
    if (! headerBounds.isEmpty())
        g.drawHorizontalLine (headerBounds.getBottom(), (float) panelBounds.getX() + 1.0f, (float) panelBounds.getRight() - 1.0f);

    g.setFont (tabFont());
    for (int i = 0; i < tabBounds.size() && i < config.tabs.size(); ++i)
    {
        g.setColour (i == config.activeTab ? palette.textPrimary : palette.textMuted);
        g.drawText (config.tabs[i], tabBounds.getReference (i), juce::Justification::centred, false);
    }

    if (drawSpans && ! spanBounds.isEmpty())
    {
        // Laid out from the top: a body cut short loses its last lines, never its first.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (spanBounds);
        // The text is centred vertically in the area it is given, so the area must be at least as
        // high as the text. With 100 pixels of text in a 40 pixel body, a 40 pixel area would
        // start the text 30 pixels too high; a 100 pixel area starts it at the top and the clip
        // cuts the rest.
        const auto area = spanBounds.toFloat().withHeight (juce::jmax ((float) spanBounds.getHeight(), spanLayout.getHeight()));
        spanLayout.draw (g, area);
    }
}

// Gets the keys that the focused child did not use. Returning false passes a key on to the parent
// component.
bool EmbeddedModal::keyPressed (const juce::KeyPress& key)
{
    if (config.enterSubmits && isPlainKey (key, juce::KeyPress::returnKey))
    {
        submit();
        return true;
    }

    if (config.escapeCancels && isPlainKey (key, juce::KeyPress::escapeKey))
    {
        triggerCancel();
        return true;
    }

    return false;
}

//==============================================================================
int EmbeddedModal::findTabAt (juce::Point<int> position) const
{
    // Widened sideways only: a tab from x 100 with width 40 answers from 92 to 147. Where two
    // widened tabs overlap, the lower index wins.
    for (int i = 0; i < tabBounds.size(); ++i)
        if (tabBounds.getReference (i).expanded (tabHitSlop, 0).contains (position))
            return i;
    return -1;
}

void EmbeddedModal::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (findTabAt (e.getPosition()) >= 0 ? juce::MouseCursor::PointingHandCursor
                                                     : juce::MouseCursor::NormalCursor);
}

void EmbeddedModal::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isLeftButtonDown())
        return;

    const int index = findTabAt (e.getPosition());
    if (index < 0 || index == config.activeTab)
        return;

    // Set before the callback, so the activeTab of a page presented there has the last word. If
    // the owner presents nothing, the repaint below shows this one.
    config.activeTab = index;

    // The owner usually presents the chosen page from here, which replaces config: call a copy.
    const juce::Component::SafePointer<EmbeddedModal> self (this);
    if (auto callback = config.onTabSelected)
        callback (index);

    if (self != nullptr)
        repaint();
}

void EmbeddedModal::collectDebugRects (juce::Array<juce::Rectangle<int>>& rects) const
{
    if (panelBounds.isEmpty())
        return;

    rects.add (panelBounds);
    if (! headerBounds.isEmpty())
        rects.add (headerBounds);
    rects.addArray (tabBounds);
    if (drawSpans && ! spanBounds.isEmpty())
        rects.add (spanBounds);
}
