// The in-window dialog as a user meets it: over a 480 x 270 stand-in for the editor, on the
// message thread, with real key presses into its fields, real mouse clicks on its buttons and
// tabs, and pixel probes of the card it draws.

#include "support/ChildComponents.h"
#include "support/HeadlessWindow.h"
#include "tests/support/LookTestImages.h"
#include "gui/CustomLookAndFeel.h"
#include "gui/Theme.h"
#include "hub/EmbeddedModal.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{
    using HeadlessTest::HeadlessWindow;
    using LookTestImages::near;
    using LookTestImages::sameImage;

    // Opaque and unlike the palette's greys, so that pixels darkened by the scrim can be told from
    // card, header and outline.
    const juce::Colour backdropColour { 0xFF4080C0 };

    class Backdrop : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override { g.fillAll (backdropColour); }
    };

    // One record is stored per result callback, so the length of the list tells how often the
    // dialog reported, and an empty list that it did not report at all.
    struct Result
    {
        int id;
        juce::StringPairArray values;
    };

    /** Types the text one key at a time, as a keyboard delivers it to the focused editor. */
    void typeInto (juce::TextEditor& editor, const juce::String& text)
    {
        // The keys go straight to the editor's own handler, so the field needs no keyboard focus,
        // and a length limit has to act on single characters rather than on a whole pasted string.
        for (auto character : text)
            editor.keyPressed (juce::KeyPress ((int) character, juce::ModifierKeys(), character));
    }

    const juce::KeyPress returnKey { juce::KeyPress::returnKey };
    const juce::KeyPress escapeKey { juce::KeyPress::escapeKey };

    EmbeddedModal::Button button (const juce::String& label, int id, bool primary = false, bool destructive = false)
    {
        return { label, id, primary, destructive };
    }

    EmbeddedModal::TextField field (const juce::String& id, const juce::String& text = {},
                                    bool secret = false, bool readOnly = false, int maxLength = 0)
    {
        // The second member stays empty in all these tests. A maxLength of 0 means that no limit
        // was given, for which a test below expects 512 characters.
        return { id, {}, text, secret, readOnly, maxLength };
    }

    // Short enough to leave the card at its smallest height. Tests change a copy of it; its single
    // button has id 1, the id they expect back from Return.
    EmbeddedModal::Config shortConfig()
    {
        EmbeddedModal::Config config;
        config.title = "Update";
        config.message = "A new version is available.";
        config.buttons = { button ("OK", 1) };
        return config;
    }

    // Shared set-up for the dialog tests: the dialog covers a 480 x 270 backdrop inside a headless
    // window. Clicks go in through the window, while results and visibility changes are collected
    // in two lists that the tests compare afterwards.
    class EmbeddedModalTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // Set on the parent because JUCE components without a look and feel of their own take
            // it from the parent chain, so the dialog and the children it creates later pick it up
            // too.
            backdrop.setLookAndFeel (&lookAndFeel);
            backdrop.setBounds (0, 0, 480, 270);
            backdrop.setVisible (true);
            // addChildComponent leaves the dialog invisible, unlike addAndMakeVisible. The tests
            // count on it being hidden until present is called.
            backdrop.addChildComponent (modal);
            // The dialog starts at the backdrop's origin and fills it, so a rectangle in dialog
            // coordinates can be used directly as pixel positions in a snapshot of the backdrop.
            modal.setBounds (backdrop.getLocalBounds());
            modal.onVisibilityChanged = [this] (bool shown) { visibility.push_back (shown); };
        }

        void TearDown() override
        {
            // Detaches the look and feel while both objects still exist, before the fixture's
            // members are destroyed.
            backdrop.setLookAndFeel (nullptr);
        }

        /** A press and release at a point of the target, through the window as a user's click
            arrives. The click may delete the target: nothing touches it after. */
        void clickAt (juce::Component& target, juce::Point<int> position, int buttons = HeadlessWindow::left)
        {
            // The window expects its own coordinates, so the point is converted from the target's.
            // The centre (32, 14) of a button at (384, 191), for example, is (416, 205) in the
            // dialog.
            window.click (window.getLocalPoint (&target, position).toFloat(), buttons);
        }

        void click (juce::Component& target, int buttons = HeadlessWindow::left)
        {
            clickAt (target, target.getLocalBounds().getCentre(), buttons);
        }

        void present (const EmbeddedModal::Config& config)
        {
            // The values arrive by reference and are copied into the record, so tests can read
            // them after the dialog has closed and removed its fields.
            modal.present (config, [this] (int id, const juce::StringPairArray& values) { results.push_back ({ id, values }); });
        }

        template <typename ComponentType>
        std::vector<ComponentType*> children() const
        {
            // Tests index this list and so rely on children coming back in the order of the
            // configuration. Fetch it again after presenting or closing, since both replace or
            // remove the children and leave old pointers dangling.
            return TestSupport::childrenOfType<ComponentType> (modal);
        }

        std::vector<juce::TextEditor*> editors() const { return children<juce::TextEditor>(); }
        std::vector<juce::TextButton*> buttons() const { return children<juce::TextButton>(); }

        juce::Label* labelShowing (const juce::String& text) const
        {
            // The whole text has to match, so a message that was shortened to fit is not found
            // this way. Null means that no label shows the text.
            for (auto* label : children<juce::Label>())
                if (label->getText() == text)
                    return label;
            return nullptr;
        }

        // The backdrop is captured, not the dialog, so that the scrim is blended over a known
        // colour. At scale 1 one image pixel is one component pixel.
        juce::Image snapshot() { return backdrop.createComponentSnapshot (backdrop.getLocalBounds(), true, 1.0f); }

        juce::Array<juce::Rectangle<int>> debugRects() const
        {
            juce::Array<juce::Rectangle<int>> rects;
            // The order matters to the tests: the card comes first, then the header if there is
            // one, then the tabs or the message runs. Without a header the card is the only entry
            // in the plain message case.
            modal.collectDebugRects (rects);
            return rects;
        }

        // Members are destroyed in reverse order: the window goes before the dialog and backdrop
        // it shows, and the look and feel outlives all three.
        CustomLookAndFeel lookAndFeel;
        Backdrop backdrop;
        EmbeddedModal modal;
        HeadlessWindow window { backdrop };
        std::vector<Result> results;
        std::vector<bool> visibility;
    };

    //==============================================================================
    TEST_F (EmbeddedModalTest, StartsHiddenAndDismissOnAHiddenDialogCallsNothing)
    {
        EXPECT_FALSE (modal.isVisible());
        // Nothing has been presented yet, so there is neither a callback to run nor a visibility
        // change to report.
        modal.dismiss (3);
        modal.triggerCancel();
        EXPECT_TRUE (results.empty());
        EXPECT_TRUE (visibility.empty());
    }

    //==============================================================================
    struct CardCase
    {
        const char* name;
        EmbeddedModal::Config config;
        // Expected card in dialog coordinates. It keeps 16 pixels free at both sides, so x is 16
        // and the width is 480 - 32 = 448.
        juce::Rectangle<int> card;
        int headerHeight; // 0: no header strip
    };

    EmbeddedModal::Config withFields (EmbeddedModal::Config config, int count)
    {
        // The ids f0, f1 and so on are distinct, as typed text and results are looked up by id.
        // The configuration was taken by value, so the caller's own stays unchanged.
        for (int i = 0; i < count; ++i)
            config.fields.add (field ("f" + juce::String (i)));
        return config;
    }

    std::vector<CardCase> cardCases()
    {
        std::vector<CardCase> cases;
        // 200 is the smallest card height, and the card is centred: (270 - 200) / 2 = 35. The
        // largest is 270 - 2 * 16 = 238, which puts the top at 16.
        cases.push_back ({ "title, line and button", shortConfig(), { 16, 35, 448, 200 }, 36 });

        auto noHeader = shortConfig();
        noHeader.title = {};
        cases.push_back ({ "no title, no tabs", noHeader, { 16, 35, 448, 200 }, 0 });

        auto tabsOnly = noHeader;
        tabsOnly.tabs = { "Settings", "About" };
        cases.push_back ({ "tabs without title", tabsOnly, { 16, 35, 448, 200 }, 36 });

        EmbeddedModal::Config threeFields;
        threeFields.title = "Sign in";
        cases.push_back ({ "title and three fields", withFields (threeFields, 3), { 16, 29, 448, 212 }, 36 });

        // The same 212 pixels as three fields under a title: the fourth field takes up what the
        // 36-pixel header did. Another 36 would make 248, so the five fields below are held at
        // 238.
        cases.push_back ({ "four fields alone", withFields ({}, 4), { 16, 29, 448, 212 }, 0 });
        cases.push_back ({ "five fields hit the height limit", withFields ({}, 5), { 16, 16, 448, 238 }, 0 });

        auto longMessage = shortConfig();
        longMessage.message = juce::String::repeatedString ("word ", 400);
        cases.push_back ({ "long message hits the height limit", longMessage, { 16, 16, 448, 238 }, 36 });

        EmbeddedModal::Config component;
        component.createComponent = [] { return std::make_unique<juce::Component>(); };
        component.componentHeight = 100;
        cases.push_back ({ "small component alone", component, { 16, 35, 448, 200 }, 0 });

        // 50 more pixels of content together with a 36-pixel header take the card from its
        // smallest height to its largest.
        component.componentHeight = 150;
        component.title = "Settings";
        cases.push_back ({ "tall component with title", component, { 16, 16, 448, 238 }, 36 });

        EmbeddedModal::Config empty;
        cases.push_back ({ "nothing at all", empty, { 16, 35, 448, 200 }, 0 });
        return cases;
    }

    TEST_F (EmbeddedModalTest, CardSizeAndPlacementByPixel)
    {
        const auto& palette = Theme::editorPalette();
        // The scrim's alpha 0xAA is two thirds, so about a third of each backdrop channel remains:
        // 0x40, 0x80 and 0xC0 come out near 0x15, 0x2B and 0x40. The probes use near because
        // blending may round differently from this calculation.
        const auto scrimOverBackdrop = backdropColour.overlaidWith (palette.scrim);

        for (const auto& c : cardCases())
        {
            SCOPED_TRACE (c.name);
            present (c.config);
            const auto image = snapshot();
            const auto& card = c.card;

            // Outline on all four edges, scrim just outside them.
            for (auto corner : { card.getTopLeft(), card.getTopRight().translated (-1, 0),
                                 card.getBottomLeft().translated (0, -1), card.getBottomRight().translated (-1, -1) })
                EXPECT_EQ (image.getPixelAt (corner.x, corner.y), palette.border) << corner.toString();

            EXPECT_TRUE (near (image.getPixelAt (card.getX() - 1, card.getCentreY()), scrimOverBackdrop));
            // getRight and getBottom lie one past the last pixel of the card: 16 + 448 = 464 is
            // already scrim, while the outline is at 463. That is why the corners above are moved
            // back by one.
            EXPECT_TRUE (near (image.getPixelAt (card.getRight(), card.getCentreY()), scrimOverBackdrop));
            EXPECT_TRUE (near (image.getPixelAt (card.getCentreX(), card.getY() - 1), scrimOverBackdrop));
            EXPECT_TRUE (near (image.getPixelAt (card.getCentreX(), card.getBottom()), scrimOverBackdrop));
            EXPECT_TRUE (near (image.getPixelAt (2, 2), scrimOverBackdrop));

            // The header strip's fill and its separator, probed left of the title's column.
            const int x = card.getX() + 4;
            if (c.headerHeight > 0)
            {
                EXPECT_EQ (image.getPixelAt (x, card.getY() + 1), palette.headerBackground);
                EXPECT_EQ (image.getPixelAt (x, card.getY() + c.headerHeight - 1), palette.headerBackground);
                // For a card at y 35 the strip fills rows 36 to 70, the separator is row 71 and
                // the card's own fill starts at row 72. The separator therefore lies below the 36
                // pixels, not inside them.
                EXPECT_EQ (image.getPixelAt (x, card.getY() + c.headerHeight), palette.border);
                EXPECT_EQ (image.getPixelAt (x, card.getY() + c.headerHeight + 1), palette.cardBackground);
            }
            else
            {
                // Covers the 47 rows under the outline, where a strip or separator would be, so
                // that a stray line fails as well as a full header.
                for (int y = card.getY() + 1; y < card.getY() + 48; ++y)
                    EXPECT_EQ (image.getPixelAt (x, y), palette.cardBackground) << "row " << y;
            }

            // Closes the dialog so that the next case is a new showing and not a rebuild of the
            // one still open.
            modal.dismiss (0);
        }
    }

    TEST_F (EmbeddedModalTest, ContentStartsSixteenPixelsBelowTheCardWithoutAHeader)
    {
        auto config = shortConfig();
        config.title = {};
        present (config);

        auto* message = labelShowing (config.message);
        ASSERT_NE (message, nullptr);
        EXPECT_TRUE (message->isVisible());
        // x is the card's 16 plus a margin of 16. The width below is 448 - 2 * 16 = 416.
        EXPECT_EQ (message->getBounds().getTopLeft(), juce::Point<int> (32, 35 + 16));
        EXPECT_EQ (message->getWidth(), 416);
        EXPECT_EQ (debugRects(), juce::Array<juce::Rectangle<int>> { juce::Rectangle<int> (16, 35, 448, 200) });
    }

    TEST_F (EmbeddedModalTest, ButtonRowSitsAtTheBottomRightWithWidthsFromTheLabels)
    {
        struct Case
        {
            juce::StringArray labels;
            std::vector<juce::Rectangle<int>> expected;
        };

        const juce::String longLabel ("Download the new version now");
        // Right edges end at 464 - 16 = 448 and bottoms at 235 - 16 = 219, with 8 pixels between
        // buttons. Widths run from 64 to 160. Three long labels would need 3 * 160 + 16 = 496 of
        // the 416 available, so each gets (416 - 16) / 3 = 133. The row is then 415 wide and
        // starts at 448 - 415 = 33.
        const Case cases[] = {
            { { "OK" }, { { 384, 191, 64, 28 } } },
            { { "No", "OK" }, { { 312, 191, 64, 28 }, { 384, 191, 64, 28 } } },
            { { longLabel }, { { 288, 191, 160, 28 } } },
            // Too wide for the card together: every button gets the same share.
            { { longLabel, longLabel, longLabel }, { { 33, 191, 133, 28 }, { 174, 191, 133, 28 }, { 315, 191, 133, 28 } } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.labels.joinIntoString ("|").toStdString());
            auto config = shortConfig();
            config.buttons.clear();
            for (int i = 0; i < c.labels.size(); ++i)
                config.buttons.add (button (c.labels[i], i + 1));

            present (config);
            const auto shown = buttons();
            // Stops the test before the loop indexes past the shorter of the two lists.
            ASSERT_EQ (shown.size(), c.expected.size());
            for (size_t i = 0; i < shown.size(); ++i)
            {
                EXPECT_EQ (shown[i]->getBounds(), c.expected[i]);
                EXPECT_EQ (shown[i]->getButtonText(), c.labels[(int) i]);
            }
            modal.dismiss (0);
        }
    }

    TEST_F (EmbeddedModalTest, ButtonRolesFollowPrimaryDestructiveAndTheDefaultId)
    {
        const auto& role = CustomLookAndFeel::getButtonRolePropertyId();
        struct Case
        {
            juce::Array<EmbeddedModal::Button> buttons;
            int defaultButtonId;
            juce::StringArray roles; // "" for no property
        };

        // An explicit primary flag wins, even over destructive. The default id lends the primary
        // role only if no button claims it, and not to a destructive button. An id that no button
        // has, such as 7, marks nothing.
        const Case cases[] = {
            { { button ("Cancel", 0), button ("OK", 1) }, 1, { "", "primary" } },
            { { button ("Cancel", 0), button ("OK", 1) }, 7, { "", "" } },
            { { button ("Keep", 3, true), button ("OK", 1) }, 1, { "primary", "" } },
            { { button ("Delete", 1, false, true), button ("Cancel", 0) }, 1, { "destructive", "" } },
            { { button ("Delete", 2, true, true) }, 2, { "primary" } },
        };

        for (const auto& c : cases)
        {
            auto config = shortConfig();
            config.buttons = c.buttons;
            config.defaultButtonId = c.defaultButtonId;
            present (config);

            const auto shown = buttons();
            ASSERT_EQ ((int) shown.size(), c.roles.size());
            for (size_t i = 0; i < shown.size(); ++i)
            {
                const auto& properties = shown[i]->getProperties();
                EXPECT_EQ (properties.contains (role), c.roles[(int) i].isNotEmpty()) << i;
                // Reading a property that is not set gives a void var, whose text is empty and so
                // matches the "" in the table. The contains check above tells a missing property
                // from an empty one.
                EXPECT_EQ (properties[role].toString(), c.roles[(int) i]) << i;
            }
            modal.dismiss (0);
        }
    }

    //==============================================================================
    TEST_F (EmbeddedModalTest, TypedTextComesBackWithTheResultAndStopsAtMaxLength)
    {
        // Covers three kinds of field at once: one with its own limit of 5, one with no limit
        // given, and one that is read-only but still reported with the result.
        EmbeddedModal::Config config;
        config.fields = { field ("name", {}, false, false, 5), field ("note"), field ("Serial", "VX1-42", false, true) };
        config.buttons = { button ("Cancel", 0), button ("Save", 1) };
        present (config);

        auto fields = editors();
        ASSERT_EQ (fields.size(), 3u);
        typeInto (*fields[0], "abcdefgh");
        EXPECT_EQ (fields[0]->getText(), "abcde");

        // 512 characters when no limit is given.
        typeInto (*fields[1], juce::String::repeatedString ("x", 600));
        EXPECT_EQ (fields[1]->getText().length(), 512);

        // A read-only field refuses keys and keeps its text.
        EXPECT_FALSE (fields[2]->keyPressed (juce::KeyPress ('z', {}, 'z')));
        EXPECT_EQ (fields[2]->getText(), "VX1-42");

        click (*buttons()[1]);

        ASSERT_EQ (results.size(), 1u);
        EXPECT_EQ (results[0].id, 1);
        const auto& values = results[0].values;
        // Keys keep the spelling and order of the configuration, while the lookups below ignore
        // case.
        EXPECT_EQ (values.getAllKeys(), juce::StringArray ({ "name", "note", "Serial" }));
        EXPECT_EQ (values["name"], "abcde");
        EXPECT_EQ (values["NAME"], "abcde");
        EXPECT_EQ (values["serial"], "VX1-42");
        EXPECT_EQ (values["note"].length(), 512);
        EXPECT_FALSE (modal.isVisible());
        // The fields are already gone here, so the values must have been collected before the
        // children were removed.
        EXPECT_TRUE (editors().empty());
        EXPECT_TRUE (buttons().empty());
    }

    TEST_F (EmbeddedModalTest, SecretFieldShowsOnlyStars)
    {
        EmbeddedModal::Config config;
        config.fields = { field ("password", {}, true), field ("stars"), field ("plain") };
        present (config);

        auto fields = editors();
        ASSERT_EQ (fields.size(), 3u);
        typeInto (*fields[0], "abc");
        // Real stars in an ordinary field give the reference picture: a masked "abc" has to look
        // exactly like them. All three fields hold three characters, so only the glyphs can
        // differ.
        typeInto (*fields[1], "***");
        typeInto (*fields[2], "abc");

        EXPECT_EQ (fields[0]->getText(), "abc");
        // Compared without the caret and focus outline, which only the focused field draws.
        juce::Component::unfocusAllComponents();
        const auto secret = fields[0]->createComponentSnapshot (fields[0]->getLocalBounds());
        const auto stars = fields[1]->createComponentSnapshot (fields[1]->getLocalBounds());
        const auto plain = fields[2]->createComponentSnapshot (fields[2]->getLocalBounds());
        EXPECT_TRUE (sameImage (secret, stars));
        // Without this check the comparison above would also pass if the fields drew no text at
        // all.
        EXPECT_FALSE (sameImage (secret, plain));

        modal.dismiss (0);
        ASSERT_EQ (results.size(), 1u);
        // The mask affects drawing alone: the result carries the typed text, even when the dialog
        // is dismissed with id 0.
        EXPECT_EQ (results[0].values["password"], "abc");
    }

    //==============================================================================
    struct KeyCase
    {
        const char* name;
        juce::Array<EmbeddedModal::Button> buttons;
        int defaultButtonId;
        int cancelButtonId;
        int enterResult;
        int escapeResult;
    };

    // Enter gives the default id if a button has it, otherwise the last button's id. Escape gives
    // the cancel id if present, then the default id, then the last button's. With buttons 5, 1, 9,
    // default 1 and cancel 0, both give 1. Without buttons both give 0.
    const KeyCase keyCases[] = {
        { "cancel and default present", { button ("Cancel", 0), button ("OK", 1) }, 1, 0, 1, 0 },
        { "no buttons", {}, 1, 0, 0, 0 },
        { "neither id present", { button ("A", 5), button ("B", 7) }, 1, 0, 7, 7 },
        { "default but no cancel", { button ("A", 5), button ("B", 1), button ("C", 9) }, 1, 0, 1, 1 },
        { "cancel id elsewhere", { button ("Back", 4), button ("Go", 2) }, 2, 4, 2, 4 },
    };

    TEST_F (EmbeddedModalTest, EnterAndEscapeOnTheDialogPickTheConfiguredIds)
    {
        for (const auto& c : keyCases)
        {
            SCOPED_TRACE (c.name);
            auto config = shortConfig();
            config.buttons = c.buttons;
            config.defaultButtonId = c.defaultButtonId;
            config.cancelButtonId = c.cancelButtonId;

            // Both keys close the dialog, so each needs a showing of its own and an emptied result
            // list.
            for (const auto& key : { returnKey, escapeKey })
            {
                results.clear();
                present (config);
                EXPECT_TRUE (modal.keyPressed (key));
                ASSERT_EQ (results.size(), 1u);
                EXPECT_EQ (results[0].id, key == returnKey ? c.enterResult : c.escapeResult);
                EXPECT_FALSE (modal.isVisible());
            }

            results.clear();
            present (config);
            // Cancelling from code has to choose the same id as Escape, including its fallbacks.
            modal.triggerCancel();
            ASSERT_EQ (results.size(), 1u);
            EXPECT_EQ (results[0].id, c.escapeResult);
        }
    }

    TEST_F (EmbeddedModalTest, ReturnAndEscapeInAFieldActAsOnTheDialog)
    {
        auto config = shortConfig();
        config.fields = { field ("name") };
        config.buttons = { button ("Cancel", 0), button ("OK", 1) };

        for (const auto& key : { returnKey, escapeKey })
        {
            results.clear();
            present (config);
            auto* editor = editors().at (0);
            typeInto (*editor, "Ann");
            EXPECT_TRUE (editor->keyPressed (key));
            // The result may arrive after the key handler has returned, so messages are run until
            // it does. If it does not come, the size check below fails.
            HeadlessTest::runMessageLoopUntil ([this] { return ! results.empty(); }, 10000);

            ASSERT_EQ (results.size(), 1u);
            EXPECT_EQ (results[0].id, key == returnKey ? 1 : 0);
            EXPECT_EQ (results[0].values["name"], "Ann");
        }
    }

    TEST_F (EmbeddedModalTest, KeysSwitchedOffOrWithModifiersDoNothing)
    {
        auto config = shortConfig();
        config.fields = { field ("name") };
        config.buttons = { button ("Cancel", 0), button ("OK", 1) };
        config.enterSubmits = false;
        config.escapeCancels = false;
        present (config);

        // False tells JUCE that the key was not used, so it can travel on to other handlers.
        EXPECT_FALSE (modal.keyPressed (returnKey));
        EXPECT_FALSE (modal.keyPressed (escapeKey));
        auto* editor = editors().at (0);
        editor->keyPressed (returnKey);
        editor->keyPressed (escapeKey);
        // A result that was merely queued by the field would not be in the list yet. Running the
        // queue first gives the empty check its meaning.
        HeadlessTest::dispatchQueued();
        EXPECT_TRUE (results.empty());
        EXPECT_TRUE (modal.isVisible());

        config.enterSubmits = true;
        config.escapeCancels = true;
        // Presented over the open dialog, so this also shows that the new key settings replace the
        // old ones without closing it.
        present (config);
        // Outside macOS, JUCE defines the command modifier as ctrl, so the last round repeats the
        // second there.
        for (auto mods : { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier,
                           juce::ModifierKeys::altModifier, juce::ModifierKeys::commandModifier })
        {
            EXPECT_FALSE (modal.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, mods, 0)));
            EXPECT_FALSE (modal.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, mods, 0)));
        }
        EXPECT_FALSE (modal.keyPressed (juce::KeyPress ('a', {}, 'a')));
        EXPECT_TRUE (results.empty());
        EXPECT_TRUE (modal.isVisible());
    }

    //==============================================================================
    TEST_F (EmbeddedModalTest, OnlyALeftClickOnAButtonClosesWithItsId)
    {
        auto config = shortConfig();
        config.buttons = { button ("Delete", 9, false, true), button ("Cancel", 0), button ("OK", 1) };
        present (config);

        // The destructive button is used because its id 9 is neither the default nor the cancel
        // id, so the result can only come from the button itself.
        click (*buttons()[0], juce::ModifierKeys::rightButtonModifier);
        click (*buttons()[0], juce::ModifierKeys::middleButtonModifier);
        EXPECT_TRUE (results.empty());
        EXPECT_TRUE (modal.isVisible());

        click (*buttons()[0]);
        ASSERT_EQ (results.size(), 1u);
        EXPECT_EQ (results[0].id, 9);
        EXPECT_FALSE (modal.isVisible());
    }

    TEST_F (EmbeddedModalTest, ClicksOnTheScrimAndTheCardDoNotClose)
    {
        present (shortConfig());
        // (4, 4) lies on the scrim, outside the card that starts at (16, 35). (100, 150) is on the
        // card, above the button row at y 191.
        clickAt (modal, { 4, 4 });
        clickAt (modal, { 100, 150 });
        clickAt (modal, { 4, 4 }, juce::ModifierKeys::rightButtonModifier);
        EXPECT_TRUE (modal.isVisible());
        EXPECT_TRUE (results.empty());
    }

    TEST_F (EmbeddedModalTest, TabsAreDrawnInTheHeaderAndAClickSelectsAnotherOne)
    {
        auto config = shortConfig();
        config.tabs = { "Update", "Settings", "About" };
        config.activeTab = 1;
        std::vector<int> selected;
        config.onTabSelected = [&selected] (int index) { selected.push_back (index); };
        present (config);

        const auto rects = debugRects();
        ASSERT_EQ (rects.size(), 5); // card, header, three tabs
        const auto header = rects[1];
        // Copies three rectangles, skipping the card and the header.
        const auto tabs = juce::Array<juce::Rectangle<int>> (rects.begin() + 2, 3);
        // The last tab ends at the right edge of the content, 448, so the row is aligned to the
        // right and a longer label moves the tabs before it to the left.
        EXPECT_EQ (tabs[2].getRight(), 464 - 16);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ (tabs[i].getY(), header.getY());
            EXPECT_EQ (tabs[i].getHeight(), header.getHeight());
            if (i > 0)
            {
                EXPECT_EQ (tabs[i].getX(), tabs[i - 1].getRight() + 16);
            }
        }

        // The active tab is drawn in the primary text colour, the others muted.
        const auto image = snapshot();
        // The maximum is taken because smoothed glyph edges are darker than the text colour; an
        // average would depend on the letters.
        auto brightest = [&image] (juce::Rectangle<int> r) {
            float best = 0.0f;
            for (int y = r.getY(); y < r.getBottom(); ++y)
                for (int x = r.getX(); x < r.getRight(); ++x)
                    best = juce::jmax (best, image.getPixelAt (x, y).getBrightness());
            return best;
        };
        EXPECT_GT (brightest (tabs[1]), 0.95f);
        EXPECT_LT (brightest (tabs[0]), 0.6f);
        // Muted text is 0x8A, or 138 / 255 = 0.54. The lower bound shows that the tab is drawn at
        // all, since the header's 0x10 is just 0.06.
        EXPECT_GT (brightest (tabs[0]), 0.3f);

        // Clicking the tab that is already active must not run the callback.
        clickAt (modal, tabs[1].getCentre());
        EXPECT_TRUE (selected.empty());

        // The hit area reaches 8 pixels beyond the tab's left edge.
        clickAt (modal, { tabs[0].getX() - 8, tabs[0].getCentreY() });
        EXPECT_EQ (selected, std::vector<int> { 0 });
        // The dialog updates its own active index; the callback in this test does not touch it.
        EXPECT_EQ (modal.getConfig().activeTab, 0);

        clickAt (modal, tabs[2].getCentre(), juce::ModifierKeys::rightButtonModifier);
        EXPECT_EQ (selected, std::vector<int> { 0 });
        EXPECT_TRUE (modal.isVisible());
        EXPECT_TRUE (results.empty());
    }

    TEST_F (EmbeddedModalTest, ATabClickThatPresentsAnotherPageKeepsTheDialogOpen)
    {
        // What the hub does: each tab presents its own page into the open dialog, replacing the
        // configuration that holds the very callback being run, and then goes on using what the
        // callback captured.
        std::function<EmbeddedModal::Config (int)> page;
        juce::StringArray leftPages;
        // The function captures itself by reference, because the callback it builds has to make
        // further pages. It has to outlive the clicks of the test, which the local variable does.
        page = [this, &page, &leftPages] (int index) {
            auto config = shortConfig();
            config.title = "Vexo1";
            config.message = "Page " + juce::String (index);
            config.tabs = { "Update", "Settings", "About" };
            config.activeTab = index;
            // Kept by value in the callback, so the later check on it shows that the captures are
            // still alive after present has replaced the configuration.
            const auto leaving = config.tabs[index];
            config.onTabSelected = [this, &page, &leftPages, leaving] (int chosen) {
                present (page (chosen));
                leftPages.add (leaving);
            };
            return config;
        };

        present (page (2));
        const auto rects = debugRects();
        ASSERT_GE (rects.size(), 5);
        // After the card and the header, entry 2 is the first tab, so page 0 is chosen from page
        // 2.
        clickAt (modal, rects[2].getCentre());

        EXPECT_TRUE (modal.isVisible());
        EXPECT_EQ (modal.getConfig().activeTab, 0);
        EXPECT_NE (labelShowing ("Page 0"), nullptr);
        // A single true: the dialog was not hidden and shown again between the pages.
        EXPECT_EQ (visibility, std::vector<bool> { true });
        EXPECT_EQ (leftPages, juce::StringArray ({ "About" }));
        EXPECT_TRUE (results.empty());
    }

    //==============================================================================
    TEST_F (EmbeddedModalTest, PresentingWhileShownRebuildsInPlaceAndKeepsTypedText)
    {
        EmbeddedModal::Config first;
        first.fields = { field ("user", "initial"), field ("code", "c0"), field ("serial", "S-1", false, true) };
        first.buttons = { button ("Next", 1) };
        std::vector<int> firstResults;
        // This presentation has its own callback and list, so that a result sent to the replaced
        // callback can be told from one sent to the new.
        modal.present (first, [&firstResults] (int id, const juce::StringPairArray&) { firstResults.push_back (id); });

        auto fields = editors();
        // Selects the whole text, so that the typing replaces "initial" instead of being added to
        // it.
        fields[0]->keyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
        typeInto (*fields[0], "ann");
        EXPECT_EQ (fields[0]->getText(), "ann");
        typeInto (*fields[2], "zz");

        EmbeddedModal::Config second;
        // "USER" moves from first to second place and has a different initial text, so "ann" can
        // only reach it by its id. "email" is new and starts empty.
        second.fields = { field ("email"), field ("USER", "other"), field ("serial", "S-2", false, true) };
        second.buttons = { button ("Back", 0), button ("Done", 1) };
        present (second);

        EXPECT_TRUE (modal.isVisible());
        EXPECT_EQ (visibility, std::vector<bool> { true });
        // Fetched again because the rebuild replaced the editors of the first page.
        fields = editors();
        ASSERT_EQ (fields.size(), 3u);
        EXPECT_EQ (fields[0]->getText(), "");
        EXPECT_EQ (fields[1]->getText(), "ann"); // ids compare ignoring case
        EXPECT_EQ (fields[2]->getText(), "S-2"); // read-only fields show their own text
        EXPECT_EQ (buttons().size(), 2u);

        click (*buttons()[1]);
        EXPECT_TRUE (firstResults.empty());
        ASSERT_EQ (results.size(), 1u);
        EXPECT_EQ (results[0].id, 1);
        EXPECT_EQ (results[0].values["user"], "ann");

        // A new showing starts from each field's own text.
        present (first);
        // The click closed the dialog, and that ends the memory of typed text: "ann" is not
        // carried over although the id is the same.
        EXPECT_EQ (editors()[0]->getText(), "initial");
    }

    TEST_F (EmbeddedModalTest, VisibilityIsReportedOnceEachWayAndBeforeTheResult)
    {
        std::vector<juce::String> events;
        modal.onVisibilityChanged = [&events] (bool shown) { events.push_back (shown ? "shown" : "hidden"); };

        modal.present (shortConfig(), [&events] (int, const juce::StringPairArray&) { events.push_back ("result"); });
        // Presenting over the open dialog adds no second "shown".
        modal.present (shortConfig(), [&events] (int, const juce::StringPairArray&) { events.push_back ("result"); });
        EXPECT_EQ (events, (std::vector<juce::String> { "shown" }));

        modal.keyPressed (returnKey);
        // The dialog is already closed, so this call must add neither another "hidden" nor another
        // "result".
        modal.dismiss (1);
        EXPECT_EQ (events, (std::vector<juce::String> { "shown", "hidden", "result" }));
    }

    TEST_F (EmbeddedModalTest, TheResultCallbackMayPresentTheNextDialogAtOnce)
    {
        auto confirm = shortConfig();
        confirm.title = "Confirm";
        confirm.message = "Really?";

        // The next configuration is captured by value. The dialog must have finished closing
        // before it runs this callback, or the closing would take the new page down with it.
        modal.present (shortConfig(), [this, confirm] (int, const juce::StringPairArray&) { present (confirm); });
        click (*buttons()[0]);

        EXPECT_TRUE (modal.isVisible());
        EXPECT_NE (labelShowing ("Really?"), nullptr);
        // The false in the middle shows that this is a second showing, unlike a present made while
        // the dialog is open.
        EXPECT_EQ (visibility, (std::vector<bool> { true, false, true }));

        click (*buttons()[0]);
        // The first callback stores nothing, so the single record comes from the confirmation.
        EXPECT_EQ (results.size(), 1u);
        EXPECT_FALSE (modal.isVisible());
    }

    //==============================================================================
    TEST_F (EmbeddedModalTest, ALongMessageIsCutAtAWordAndEndsInDots)
    {
        // The words are numbered so that the text does not repeat, and a kept part can match the
        // message at its beginning and nowhere else.
        auto config = shortConfig();
        juce::String message;
        for (int i = 0; i < 300; ++i)
            message << "word" << i << " ";
        config.message = message.trimEnd();
        present (config);

        juce::Label* body = nullptr;
        for (auto* label : children<juce::Label>())
            if (label->getText().startsWith ("word0"))
                body = label;
        ASSERT_NE (body, nullptr);

        const auto shown = body->getText();
        ASSERT_TRUE (shown.endsWith ("..."));
        const auto kept = shown.dropLastCharacters (3);
        EXPECT_TRUE (config.message.startsWith (kept));
        // The first character left out is a space, so the cut falls at the end of a word and not
        // inside one.
        EXPECT_EQ (config.message[kept.length()], ' ');
        EXPECT_LT (kept.length(), config.message.length());
        // The card ends at 254 and its lowest 60 pixels are kept for the buttons: 16 below them,
        // 28 for the row and 16 above. The text may reach 194 at most.
        EXPECT_LE (body->getBottom(), 16 + 238 - 60);
    }

    TEST_F (EmbeddedModalTest, HighlightedRunsAreDrawnInTheAccentColour)
    {
        auto countAccent = [this] {
            const auto image = snapshot();
            const auto rects = debugRects();
            // The runs are the last rectangle reported, so the title and buttons stay outside the
            // count.
            const auto area = rects.getLast();
            const auto ground = LookTestImages::groundOf (image, area);
            int count = 0;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    if (LookTestImages::isInk (image.getPixelAt (x, y), ground, Theme::editorPalette().accentText))
                        ++count;
            return count;
        };

        auto config = shortConfig();
        config.message = {};
        using Span = EmbeddedModal::MessageSpan;
        config.spans = { Span { "Version ", false }, Span { "1.0.60 Beta", true }, Span { " is installed.", false } };
        present (config);
        EXPECT_GT (countAccent(), 10);

        const auto rects = debugRects();
        ASSERT_EQ (rects.size(), 3); // card, header, the runs
        EXPECT_EQ (rects[2].getPosition(), juce::Point<int> (32, 35 + 36 + 16));
        modal.dismiss (0);

        // The text stays the same and just the flag changes, so the count of zero shows that the
        // accent pixels came from the highlight.
        config.spans.getReference (1).highlight = false;
        present (config);
        EXPECT_EQ (countAccent(), 0);
    }

    TEST_F (EmbeddedModalTest, RunsThatDoNotFitLoseTheirEndNotTheirBeginning)
    {
        auto config = shortConfig();
        config.message = {};
        // The highlighted run comes first and is followed by 1800 plain characters, far more than
        // the card holds, so dropping text from the front would remove the accent colour.
        config.spans = { EmbeddedModal::MessageSpan { "Highlighted first line", true },
                         EmbeddedModal::MessageSpan { juce::String::repeatedString (" plain", 300), false } };
        present (config);

        const auto rects = debugRects();
        ASSERT_EQ (rects.size(), 3);
        const auto area = rects[2];
        EXPECT_EQ (area.getBottom(), 16 + 238 - 60);

        const auto image = snapshot();
        const auto ground = LookTestImages::groundOf (image, area);
        int accentInFirstLine = 0;
        // Looks at the top 16 rows alone, where the beginning of the text has to be.
        for (int y = area.getY(); y < area.getY() + 16; ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (LookTestImages::isInk (image.getPixelAt (x, y), ground, Theme::editorPalette().accentText))
                    ++accentInFirstLine;
        EXPECT_GT (accentInFirstLine, 10);
    }

    TEST_F (EmbeddedModalTest, ThePointerBecomesAHandOverATab)
    {
        auto config = shortConfig();
        config.tabs = { "Settings", "About" };
        present (config);
        // After the card, the header and the first tab, entry 3 is the second tab.
        const auto tab = debugRects()[3];

        // Four pixels left of the tab's text is still within its hit area, so the cursor has to
        // follow the area that reacts to clicks and not the drawn label.
        window.move (window.getLocalPoint (&modal, juce::Point<int> (tab.getX() - 4, tab.getCentreY())).toFloat());
        EXPECT_EQ (modal.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
        window.move (window.getLocalPoint (&modal, juce::Point<int> (100, 150)).toFloat());
        EXPECT_EQ (modal.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    }

    TEST_F (EmbeddedModalTest, FootnoteLiesEightPixelsBelowTheCustomComponent)
    {
        // A plain pointer for looking at the component. The unique_ptr returned by the factory
        // hands ownership over, so it may be used only while the dialog is showing.
        juce::Component* made = nullptr;
        EmbeddedModal::Config config;
        config.title = "Settings";
        config.createComponent = [&made] {
            auto component = std::make_unique<juce::Component>();
            made = component.get();
            return component;
        };
        config.componentHeight = 40;
        config.footnote = "Saved for every project.";
        present (config);

        ASSERT_NE (made, nullptr);
        EXPECT_EQ (made->getParentComponent(), &modal);
        EXPECT_TRUE (made->isVisible());
        // The component gets the full content width of 416 and the requested height of 40,
        // starting below the header at 35 + 36 + 16 = 87. It ends at 127, which puts the footnote
        // at 135.
        EXPECT_EQ (made->getBounds(), juce::Rectangle<int> (32, 35 + 36 + 16, 416, 40));

        auto* footnote = labelShowing (config.footnote);
        ASSERT_NE (footnote, nullptr);
        EXPECT_TRUE (footnote->isVisible());
        EXPECT_EQ (footnote->getY(), made->getBottom() + 8);
    }
}
