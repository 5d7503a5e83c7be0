// The running string stays above every output on a real X server, with no
// window manager and under openbox: the stacking order is read from the
// server's own events as it stood when each output was first mapped. Our own
// output windows (a plain one, as the web, Flash and capture windows are, and
// the clip window with libmpv) are below the string from their first frame;
// another program's window (the external player's) is pushed below it.

#include "settings/keys.h"
#include "media_fixture.h"
#include "outputs/clip_output.h"
#include "outputs/clip_window.h"
#include "outputs/external_player.h"
#include "outputs/player_choice.h"
#include "panel_fixture.h"
#include "platform/x11_stacking.h"
#include "x_windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace kadrel;
using test::waitUntil;

namespace {

enum class Manager { None, Openbox };
enum class Kind { Plain, Clip, Foreign };

struct Case {
    const char *name;
    Manager manager;
    Kind kind;
};

const QRect stringRectangle(0, 900, 1920, 80);
// Over the string, as an operator's rectangles may well be.
const QRect outputRectangle(0, 700, 1920, 380);

std::string described(const std::vector<quint32> &order)
{
    QStringList ids;
    for (quint32 id : order)
        ids.append(QString::number(id, 16));
    return ids.join(u' ').toStdString();
}

class OutputStackingTest : public testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite()
    {
        media = new QTemporaryDir;
        clipPath = test::makeColourClip(*media, QStringLiteral("clip.mp4"), QStringLiteral("red"), 6);
    }
    static void TearDownTestSuite() { delete media; }

    void SetUp() override
    {
        if (GetParam().manager == Manager::Openbox)
            manager.emplace();
        f.context.stacking = &stacking;
    }

    // Shows the kind's window over the string; its native window.
    quint32 startOutput()
    {
        switch (GetParam().kind) {
        case Kind::Plain:
            plain = std::make_unique<OutputWindow>(
                f.fields,
                OutputWindow::Setup{.caption = QStringLiteral("plain output"), .rectangle = {}, .stacking = &stacking});
            plain->setGeometry(outputRectangle);
            plain->showAndRaise();
            return quint32(plain->winId());
        case Kind::Clip:
            f.fields.setNumber(key::ClipLeftPx, outputRectangle.x());
            f.fields.setNumber(key::ClipTopPx, outputRectangle.y());
            f.fields.setNumber(key::ClipWidthPx, outputRectangle.width());
            f.fields.setNumber(key::ClipHeightPx, outputRectangle.height());
            f.fields.setText(key::MediaFileSlots[0], clipPath);
            clipWindow = std::make_unique<ClipWindow>(f.context);
            clip = std::make_unique<ClipOutput>(f.fields, *clipWindow, external, choice);
            clip->start({QStringLiteral("01.03.24 14:06:00 k1 01.03.24 14:07:00"), QStringLiteral("1")});
            return quint32(clipWindow->winId());
        case Kind::Foreign:
            foreign = std::make_unique<test::ForeignWindow>(outputRectangle);
            return foreign->id();
        }
        return 0;
    }

    static inline QTemporaryDir *media = nullptr;
    static inline QString clipPath;
    std::optional<test::WindowManager> manager;
    test::PanelFixture f;
    X11Stacking stacking;
    PlayerChoice choice{f.fields};
    ExternalPlayer external{f.context, media->filePath(QStringLiteral("player.sock"))};
    std::unique_ptr<OutputWindow> plain;
    std::unique_ptr<ClipWindow> clipWindow;
    std::unique_ptr<ClipOutput> clip;
    std::unique_ptr<test::ForeignWindow> foreign;
};

TEST_P(OutputStackingTest, TheStringStandsAboveTheOutputFromItsFirstFrame)
{
    test::RootStacking server;
    OutputWindow string(
        f.fields,
        {.caption = QStringLiteral("Tiv string"), .rectangle = {}, .role = ScreenRole::String, .stacking = &stacking});
    string.setGeometry(stringRectangle);
    string.showAndRaise();
    quint32 stringTop = 0;
    ASSERT_TRUE(waitUntil([&] {
        server.update();
        stringTop = server.topLevelOf(quint32(string.winId()));
        return stringTop && !server.atFirstMap(stringTop).empty() && stacking.lowestStringTopLevel() == stringTop;
    })) << "the string is not shown: "
        << described({stringTop, quint32(stacking.lowestStringTopLevel())}) << " in " << described(server.order());

    const quint32 output = startOutput();
    quint32 outputTop = 0;
    ASSERT_TRUE(waitUntil([&] {
        server.update();
        outputTop = server.topLevelOf(output);
        return outputTop && !server.atFirstMap(outputTop).empty();
    })) << "the output is not shown";

    const std::vector<quint32> firstFrame = server.atFirstMap(outputTop);
    if (GetParam().kind != Kind::Foreign || GetParam().manager == Manager::Openbox) {
        EXPECT_TRUE(test::RootStacking::above(firstFrame, stringTop, outputTop))
            << described(firstFrame) << "; string " << described({stringTop}) << ", output " << described({outputTop});
    }
    // Another program's window maps where it will; the string is raised over it at once.
    EXPECT_TRUE(waitUntil([&] {
        server.update();
        return test::RootStacking::above(server.order(), stringTop, outputTop);
    })) << described(server.order())
        << "; string " << described({stringTop}) << ", output " << described({outputTop});
    if (GetParam().kind == Kind::Foreign && GetParam().manager == Manager::None) {
        EXPECT_GE(stacking.raises(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputStackingTest,
                         testing::Values(Case{"PlainWithoutManager", Manager::None, Kind::Plain},
                                         Case{"ClipWithoutManager", Manager::None, Kind::Clip},
                                         Case{"ForeignWithoutManager", Manager::None, Kind::Foreign},
                                         Case{"PlainUnderOpenbox", Manager::Openbox, Kind::Plain},
                                         Case{"ClipUnderOpenbox", Manager::Openbox, Kind::Clip},
                                         Case{"ForeignUnderOpenbox", Manager::Openbox, Kind::Foreign}),
                         [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
