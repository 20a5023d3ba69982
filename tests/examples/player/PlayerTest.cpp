/*
 * Runs the player as a process of its own on scene files in a temporary folder, and checks its
 * exit status, what it prints, and the files it saves. The fixture writes scene.zdl for each test;
 * Play runs a command line there and replaces out and err, so a test copies what it wants to
 * compare across runs. The player exits with 0 on success, 1 when a load or a write fails, and 2
 * on bad arguments. The window test starts an X server and talks to the player through it.
 */
#include "support/DeviceFonts.h"
#include "support/SpriteBuilder.h"
#include "support/TempFolder.h"
#include "support/TimelineFiles.h"

#include <lumora/text/fonts/FontLibrary.h>
#include <lumora/text/node/Text.h>

#include <gtest/gtest.h>
#include <png.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace lumora {
namespace {

using namespace test;
using namespace test::content;

// Has to match the player's own text to the letter. After bad arguments it ends the error output;
// with --help it starts the standard output.
constexpr char Usage[] =
    "usage: zandel-play [--tool] [--window] [--frames N] [--step SECONDS] [--size WxH] [--dump] [--touch X,Y]\n"
    "                   [--save OUT] [--png OUT] [--hit-areas OUT] FILE\n";

class PlayerTest : public testing::Test {
protected:
    PlayerTest()
    {
        // Three keys that move x from 0 over 8 to 16. The expected columns in
        // RunsTheFramesWithTheStep are worked out from them.
        const Bytes slide = PropertyRecords(
            "Position", ControllerTag(0, 3, Raw(0.0f, 0.0f, 0.0f, 8.0f, 0.0f, 0.0f, 16.0f, 0.0f, 0.0f)));
        // The dump shows values combined with those of the parents: the child at (1, 2, 3) in a
        // group at (10, -20, 0.5) comes out at (11, -18, 3.5), with the group's opacity of 0.5.
        const Bytes group = PositionTag(10, -20, 0.5f) + PropertyTag("Opacity", Raw(0.5f)) +
                            NodeTag("Null", u"caf\u00e9", PositionTag(1, 2, 3));
        WriteScene("scene.zdl", OwnClockTags(9) + NodeTag("Timeline", u"group", group) +
                                    NodeTag("TransformNode", u"slider", slide) +
                                    NodeTag("Null", u"off", PropertyTag("Enabled", Raw(false))));
    }

    void WriteScene(const char* name, const Bytes& records)
    {
        folder.Write(name, TimelineFile(NodeTag("Timeline", u"root", records)));
    }

    /// Runs the player in `folder`, and answers its exit status.
    int Play(const std::string& arguments)
    {
        // The redirections stand before the arguments, so that a test can redirect again: the
        // shell goes from left to right, and with ">/dev/full" in the arguments the last one wins
        // and out stays empty. The shell also splits the arguments into words.
        const int status =
            std::system(("cd '" + folder.GetPath() + "' && '" ZANDEL_PLAY "' >out 2>err " + arguments).c_str());
        out = folder.Read("out");
        err = folder.Read("err");
        // A shell that ended without exiting gives -1, which is none of the statuses that the
        // tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void ExpectFailure(const std::string& arguments, const std::string& start)
    {
        EXPECT_EQ(Play(arguments), 1) << arguments;
        EXPECT_EQ(out, "");
        EXPECT_TRUE(err.starts_with("zandel-play: " + start)) << err;
        // One line break means that the player gave one message and nothing about what followed
        // from it.
        EXPECT_EQ(std::ranges::count(err, '\n'), 1) << err;
    }

    /// Sprites and text, in picture.zdl, that `ExpectThePicture` knows on a surface of 32 × 24.
    void WritePictureScene()
    {
        using namespace zandel;
        // The root and its fonts come before the engine, which finds its font there. The locals go
        // in reverse order, so the engine ends before its root does.
        const DeviceRoot root;
        InstallFonts(root);
        const RunningEngine tool;
        Graphics::Initialize(true);

        const auto scene = MakeRef<Timeline>();
        Text& text = Add<Text>(*scene);
        text.InitializeMaterials();
        text.FontID = LibraryManager::Instance()->GetCurrentFontLibrary()->FindFont({u"DejaVu Sans", 16.0f})->GetID();
        text.Color = Color(0.0f, 1.0f, 0.0f, 1.0f);
        text.Position = Vector3(16.0f, 16.0f, 0.0f);
        // U+2588 is the full block, a solid area without curves, so a pixel well inside it is pure
        // green.
        text.String = u"\u2588";
        // The first child is drawn last, so this small sprite lies over the red one that follows.
        AddSprite(*scene, {2, 2}, Publish(MakeTexture(2, 2, {0, 1, 2, 2}), 7));
        AddSprite(*scene, {4, 4}).SetColor({1.0f, 0.0f, 0.0f, 0.4f});
        ASSERT_TRUE(SaveTimeline(String::FromUtf8(folder.GetPath("picture.zdl")), scene.Get()));
    }

    void ExpectThePicture(const std::string& file)
    {
        using Rgb = std::array<uint8_t, 3>;
        // Indexed by row and then column: pixels[10][20] is the point x = 20, y = 10.
        Rgb pixels[24][32];
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, folder.GetPath(file).c_str()));
        // The size and format are checked before the pixels are read, because the read fills an
        // array of just 24 rows of 32 RGB pixels.
        ASSERT_TRUE(image.width == 32 && image.height == 24 && image.format == PNG_FORMAT_RGB);
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels, 0, nullptr));
        EXPECT_EQ(pixels[0][1], (Rgb{255, 255, 255}));
        // Red at an opacity of 0.4 over black: 0.4 × 255 = 102. Row 4 below is the first one past
        // that sprite, and black again.
        EXPECT_EQ(pixels[1][1], (Rgb{102, 0, 0}));
        EXPECT_EQ(pixels[4][1], (Rgb{0, 0, 0}));
        EXPECT_EQ(pixels[10][20], (Rgb{0, 255, 0}));
    }

    const TempFolder folder;
    std::string out;
    std::string err;
};

TEST_F(PlayerTest, DumpsALineForEachNodeAndOtherwiseSaysNothing)
{
    EXPECT_EQ(Play("--tool --dump scene.zdl"), 0);
    EXPECT_EQ(out, "root\tTimeline\t0\t0\t0\t1\t1\n"
                   "root/group\tTimeline\t10\t-20\t0.5\t0.5\t1\n"
                   "root/group/café\tNull\t11\t-18\t3.5\t0.5\t1\n"
                   "root/slider\tTransformNode\t0\t0\t0\t1\t1\n"
                   "root/off\tNull\t0\t0\t0\t1\t0\n");
    EXPECT_EQ(err, "");

    EXPECT_EQ(Play("scene.zdl --size 64x32 --tool"), 0);
    EXPECT_EQ(out + err, "");
}

TEST_F(PlayerTest, TouchingPrintsTheNodesThereFrontMostFirst)
{
    // Children are drawn from the last to the first, so the first child lies in front.
    WriteScene("pads.zdl", NodeTag("Null", u"front", PositionTag(10, 10, 0)) +
                               NodeTag("Timeline", u"back", NodeTag("Null", u"pad", PositionTag(0, 0, 0))) +
                               NodeTag("Null", u"off", PropertyTag("Enabled", Raw(false))));
    // The columns after the path are the point in the node's space and then the node's area. For
    // the front node, (15, 20) less its origin (10, 10) gives (5, 10). The disabled node lies
    // there too, but is not listed.
    EXPECT_EQ(Play("--tool --touch 15,20 pads.zdl"), 0) << err;
    // The point in the node's own space is solved for, and may be off in its last digit. A null takes a touch within
    // 100 pixels of its origin, which the null device does not move.
    EXPECT_TRUE(out.starts_with("root/front\t5\t10\t10\t10\t110\t110\nroot/back/pad\t15")) << out;
    EXPECT_TRUE(out.ends_with("\t0\t0\t100\t100\n")) << out;
    EXPECT_EQ(std::ranges::count(out, '\n'), 2) << out;
    // Left of both areas, so nothing is printed, and the run still succeeds. The minus sign must
    // not make the value look like an option.
    EXPECT_EQ(Play("--tool --touch -5,20 pads.zdl"), 0) << err;
    EXPECT_EQ(out, "");
}

TEST_F(PlayerTest, RunsTheFramesWithTheStep)
{
    // The first frame starts the clock; each further one adds 30 frames a second.
    const std::pair<const char*, const char*> cases[] = {
        {"--frames 0", "0\t0\t0\t1\t0"},          {"--frames 2", "8\t0\t0\t1\t1"},
        {"--frames 3", "16\t0\t0\t1\t1"},         {"--frames 2 --step 0.0625", "15\t0\t0\t1\t1"},
        {"--frames 5 --step 0", "0\t0\t0\t1\t1"},
    };
    // The keys are 1/30 second and 8 pixels apart. Two frames are one default step, which gives 8.
    // A step of 0.0625 seconds is 1.875 keys, and 1.875 × 8 = 15. With a step of 0 the slider
    // stays at its start, but its last column is still 1, as the frames did run; with no frames it
    // is 0.
    for (const auto& [arguments, columns] : cases) {
        EXPECT_EQ(Play(std::string("--tool --dump scene.zdl ") + arguments), 0);
        EXPECT_NE(out.find(std::string("root/slider\tTransformNode\t") + columns + "\n"), out.npos) << arguments << out;
    }
}

TEST_F(PlayerTest, KeepsOddNamesOnOneLineAndLinksAsTheyAre)
{
    // Tabs and line breaks separate the dump's columns and lines, so those in a name are written
    // as escapes. The second node has no name and leaves its part of the path empty. The link
    // shows as a node of its own, without the nodes of the scene that it names.
    WriteScene("odd.zdl", NodeTag("Null", u"a\tb\nc") + Tag("Node", "Null", {}) + LinkTag(u"link", u"scene.zdl"));
    EXPECT_EQ(Play("--tool --frames 0 --dump odd.zdl"), 0);
    EXPECT_EQ(out, "root\tTimeline\t0\t0\t0\t1\t0\n"
                   "root/a\\tb\\nc\tNull\t0\t0\t0\t1\t0\n"
                   "root/\tNull\t0\t0\t0\t1\t0\n"
                   "root/link\tLinkNode\t0\t0\t0\t1\t0\n");
}

TEST_F(PlayerTest, WhatItSavesPlaysTheSameAndSavesTheSameAgain)
{
    // No frame runs before saving, so that the file holds the scene as loaded. The second save is
    // compared with the first one, as the bytes of scene.zdl come from the test's own helpers and
    // may be arranged differently.
    ASSERT_EQ(Play("--tool --frames 0 --save first.zdl scene.zdl"), 0);
    ASSERT_EQ(Play("--tool --frames 0 --save second.zdl first.zdl"), 0);
    EXPECT_EQ(folder.Read("second.zdl"), folder.Read("first.zdl"));

    ASSERT_EQ(Play("--tool --frames 2 --dump scene.zdl"), 0);
    // A copy, because the next Play replaces out.
    const std::string expected = out;
    ASSERT_EQ(Play("--tool --frames 2 --dump second.zdl"), 0);
    EXPECT_EQ(out, expected);
}

TEST_F(PlayerTest, AppliesTheLayoutAndOnlyReportsOneThatDoesNotFit)
{
    // The length is given because the value holds zero bytes, at which a plain string would end.
    const Bytes aligned = PropertyTag("LayoutAlignment", Bytes("\1\3\0\0", 4));
    // No argument names the layout: the player finds it by the scene's name, with another
    // extension.
    folder.Write("scene.zdllayout", "<layout><Timeline name='root' halign='center' valign='stretch'/></layout>");
    ASSERT_EQ(Play("--tool --save saved.zdl scene.zdl"), 0);
    EXPECT_NE(folder.Read("saved.zdl").find(aligned), Bytes::npos);
    // The layout of a name in capitals is looked for in lower case as well.
    folder.Write("Scene.zdl", folder.Read("scene.zdl"));
    ASSERT_EQ(Play("--tool --save saved.zdl Scene.zdl"), 0);
    EXPECT_NE(folder.Read("saved.zdl").find(aligned), Bytes::npos);
    EXPECT_EQ(err, "");

    folder.Write("scene.zdllayout", "<layout/>");
    // A layout that does not fit is no failure: the status stays 0 and the scene is saved without
    // the alignment, with one line in err.
    ASSERT_EQ(Play("--tool --save saved.zdl scene.zdl"), 0);
    EXPECT_EQ(folder.Read("saved.zdl").find(aligned), Bytes::npos);
    EXPECT_EQ(err, "zandel-play: LoadLayout: Missing or wrong number of root Timelines.\n");
}

TEST_F(PlayerTest, ThePictureOfTheFirstFrameShowsSpritesAndText)
{
    WritePictureScene();
    ASSERT_EQ(Play("--size 32x24 --png picture.png picture.zdl"), 0) << err;
    ExpectThePicture("picture.png");
}

TEST_F(PlayerTest, TheHitAreasAreTintedInTheColoursThatItNames)
{
    // Two nulls that overlap on a black surface; the one in front takes the touches where both lie.
    WriteScene("pads.zdl",
               NodeTag("Null", u"front", PositionTag(10, 10, 0)) + NodeTag("Null", u"back", PositionTag(0, 0, 0)));
    ASSERT_EQ(Play("--size 40x30 --hit-areas areas.png pads.zdl"), 0) << err;
    std::array<std::array<uint8_t, 3>, 2> colours;
    // Each %2hhx reads two hexadecimal digits into one byte, so six matches mean that both lines
    // came in this order. The back node is first, so colours[0] is its colour and colours[1] the
    // front one's.
    ASSERT_EQ(std::sscanf(out.c_str(), "root/back\t#%2hhx%2hhx%2hhx\nroot/front\t#%2hhx%2hhx%2hhx\n", &colours[0][0],
                          &colours[0][1], &colours[0][2], &colours[1][0], &colours[1][1], &colours[1][2]),
              6)
        << out;
    EXPECT_NE(colours[0], colours[1]);

    std::array<uint8_t, 3> pixels[30][40];
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, folder.GetPath("areas.png").c_str()));
    ASSERT_TRUE(image.width == 40 && image.height == 30 && image.format == PNG_FORMAT_RGB);
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels, 0, nullptr));
    // Half of a colour over black is the colour halved, rounded down: 255 becomes 127.
    const auto half = [](std::array<uint8_t, 3> colour) {
        for (uint8_t& channel : colour)
            channel /= 2;
        return colour;
    };
    // The edges of an area in its colour, the inside half of it over the frame. A node's left edge is not its own.
    EXPECT_EQ(pixels[1][1], colours[0]);
    EXPECT_EQ(pixels[5][5], half(colours[0]));
    // Where the front area takes over, both show an edge: row 9 is the last of the back area and
    // row 10 the first of the front one.
    EXPECT_EQ(pixels[9][20], colours[0]);
    EXPECT_EQ(pixels[10][20], colours[1]);
    EXPECT_EQ(pixels[20][20], half(colours[1]));
    // The front area reaches on to (110, 110), so the surface cuts it off, and the last pixel
    // counts as an edge.
    EXPECT_EQ(pixels[29][39], colours[1]);
}

/// An X server of its own, without a screen to show, for as long as it lives.
class VirtualDisplay {
public:
    // Lets the server choose a free display number and waits for it on a pipe. The server writes
    // the number when it is ready for clients, so no further waiting is needed. On any failure the
    // name stays empty.
    VirtualDisplay()
    {
        int pipe[2];
        if (::pipe(pipe) != 0)
            return;
        m_server = fork();
        if (m_server == 0) {
            close(pipe[0]);
            const std::string fd = std::to_string(pipe[1]);
            // Without -noreset the server starts over when its last client leaves, writes its number again into the
            // pipe that was closed after the first, and dies of it.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0", "640x480x24", "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            // Reached only when Xvfb could not be run. _exit leaves out the exit handlers and the
            // buffered output that the child has from the test process.
            _exit(127);
        }
        // The parent's own writing end has to be closed before the read. Otherwise the read would
        // never see the end of the pipe when the server dies without a number, and would wait
        // forever.
        close(pipe[1]);
        char number[16] = {};
        // Reading one byte less than the array holds keeps a zero at the end for strcspn. "99" and
        // a line break become ":99".
        const ssize_t length = m_server > 0 ? read(pipe[0], number, sizeof(number) - 1) : 0;
        close(pipe[0]);
        if (length > 0)
            m_name = ":" + std::string(number, std::strcspn(number, "\n"));
    }

    ~VirtualDisplay()
    {
        // After a failed pipe or fork the process is -1, and kill would take that as every process
        // it may signal.
        if (m_server > 0) {
            kill(m_server, SIGTERM);
            // Waiting collects the ended server, which would otherwise remain as a zombie.
            waitpid(m_server, nullptr, 0);
        }
    }

    /// Empty when the server did not start.
    const std::string& GetName() const { return m_name; }

private:
    pid_t m_server = -1;
    std::string m_name;
};

/// The top-level window of that name, once it is there.
::Window FindWindow(Display* display, const char* name)
{
    ::Window root, parent, *children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    // Looks only at the direct children of the root window. That is enough here, as no window
    // manager runs on the display that would put the player's window into a frame. The answer is 0
    // while no child has the name, so the caller can ask again.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            char* title = nullptr;
            if (XFetchName(display, children[i], &title) && title && std::strcmp(title, name) == 0)
                found = children[i];
            // Xlib hands over the title, and the list of children below, for the caller to free.
            XFree(title);
        }
        XFree(children);
    }
    return found;
}

TEST_F(PlayerTest, PlaysInAWindowUntilItIsClosed)
{
    const VirtualDisplay display;
    ASSERT_FALSE(display.GetName().empty()) << "Xvfb did not start";
    // Sets DISPLAY for the player alone, not for the test process. The shell answers with the
    // player's status, as that is the last command.
    const auto inFolder = [&](const std::string& display, const std::string& arguments) {
        return "cd '" + folder.GetPath() + "' && DISPLAY=" + display + " '" ZANDEL_PLAY "' " + arguments + " 2>err";
    };
    EXPECT_NE(std::system(inFolder("", "--window --frames 1 scene.zdl").c_str()), 0);
    EXPECT_EQ(folder.Read("err"), "zandel-play: cannot open a window: no X display\n");
    // The picture is the last frame as it was drawn: the window's buffer is undefined once it is shown.
    WritePictureScene();
    ASSERT_EQ(std::system(
                  inFolder(display.GetName(), "--window --frames 3 --size 32x24 --png window.png picture.zdl").c_str()),
              0)
        << folder.Read("err");
    ExpectThePicture("window.png");

    // Played without a frame count, it runs until the window manager's close message comes.
    const pid_t player = fork();
    // The player runs in a second process, because the test has to find and close its window
    // meanwhile.
    if (player == 0) {
        const std::string command = inFolder(display.GetName(), "--window --size 32x24 scene.zdl");
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Display* connection = XOpenDisplay(display.GetName().c_str());
    ASSERT_TRUE(connection);
    ::Window window = 0;
    // Asks every 10 milliseconds, for about 30 seconds at most, as the window appears some time
    // after the fork.
    for (int tries = 0; tries < 3000 && !window; ++tries) {
        usleep(10000);
        window = FindWindow(connection, "zandel-play");
    }
    ASSERT_NE(window, 0u) << folder.Read("err");
    // Lets the player run for 0.2 seconds, so that the message reaches one that is already
    // playing.
    usleep(200000);
    XEvent close = {};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    // Closing by the window manager is a request: a client message of type WM_PROTOCOLS in 32-bit
    // units, with WM_DELETE_WINDOW as its first value. The player can then end by itself with
    // status 0, which killing it would not show.
    close.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    // With an empty event mask the event goes to the client that created the window.
    XSendEvent(connection, window, False, NoEventMask, &close);
    // Xlib only queues the event. Without the flush it could stay in this process while waitpid
    // waits for a player that never heard of it.
    XFlush(connection);
    int status = 0;
    ASSERT_EQ(waitpid(player, &status, 0), player);
    XCloseDisplay(connection);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << folder.Read("err");
}

TEST_F(PlayerTest, TheBuildsFontsDoNotReplaceEmbeddedOnes)
{
    std::filesystem::copy_file(NotoSansOghamFile, folder.GetPath("font.ttf"));
    const Bytes file = PropertyTag("Data", folder.Read("font.ttf")) + PropertyTag("ID", Utf16(u"Own Regular"));
    // The names form a chain: the text's FontID is the ID of this font, and the font's
    // FullFaceName is the ID of the embedded file's data.
    const Bytes font = PropertyTag("ID", Utf16(u"Own20A")) + PropertyTag("FaceName", Utf16(u"Own")) +
                       PropertyTag("FullFaceName", Utf16(u"Own Regular")) + PropertyTag("Height", Raw(20));
    const Bytes text =
        PositionTag(2, 24, 0) + PropertyTag("String", Utf16(u"\u1685")) + PropertyTag("FontID", Utf16(u"Own20A"));
    folder.Write("own.zdl", TimelineFile(NodeTag("Timeline", u"root", NodeTag("Text", u"text", text)),
                                         Tag("FontLibrary", Tag("Type", "Font", font)) +
                                             Tag("FontTTFLibrary", Tag("Type", "FontTTFData", file))));

    // Without a frame the picture has no text, so it serves to show that the later ones do.
    ASSERT_EQ(Play("--size 32x32 --frames 0 --png blank.png own.zdl"), 0) << err;
    ASSERT_EQ(Play("--size 32x32 --png default.png own.zdl"), 0) << err;
    // From here on the player runs with a device root into which no fonts were installed, so the
    // glyph can come only from the scene's own file.
    const DeviceRoot withoutFonts;
    ASSERT_EQ(Play("--size 32x32 --png embedded.png own.zdl"), 0) << err;
    EXPECT_NE(folder.Read("embedded.png"), folder.Read("blank.png"));
    EXPECT_EQ(folder.Read("default.png"), folder.Read("embedded.png"));
}

TEST_F(PlayerTest, FailsInOneLine)
{
    // Each file fails in its own way: one has no bytes, one stops after 100, one has a stamp above
    // the current one, and one has libraries but no scene. The loop adds a missing file and a
    // folder.
    folder.Write("empty.zdl", "");
    folder.Write("cut.zdl", folder.Read("scene.zdl").substr(0, 100));
    folder.Write("future.zdl", File(Tag("Root"), CurrentStamp + 1));
    folder.Write("libraries.zdl", LibraryFile());
    for (const std::string file : {"missing.zdl", ".", "empty.zdl", "cut.zdl", "future.zdl", "libraries.zdl"})
        ExpectFailure("--tool --dump --save saved.zdl " + file, "cannot load " + file + ": ");
    EXPECT_FALSE(folder.Exists("saved.zdl"));

    // This layout does not fit and would be reported in a run that succeeds. When the run fails,
    // the failure has to be the only line.
    folder.Write("scene.zdllayout", "<layout/>");
    ExpectFailure("--tool --save no/saved.zdl scene.zdl", "cannot write no/saved.zdl");
    // Writes to /dev/full fail as on a full disk, so the player has to notice that its output was
    // lost.
    ExpectFailure("--tool --dump scene.zdl >/dev/full", "cannot write to standard output");
}

TEST_F(PlayerTest, AnswersBadArgumentsWithTheUsage)
{
    // The files a and b do not exist, so a status of 2 in place of 1 shows that the arguments are
    // judged before anything is loaded. The numbers "nan" and "inf" can be parsed but are refused,
    // and so are pictures and windows together with --tool.
    for (const char* arguments : {"", "--tool", "a b", "--bogus a", "a --frames", "a --save", "--frames -1 a",
                                  "--frames 1.5 a", "--frames 99999999999 a", "--step fast a", "--step nan a",
                                  "--size 800 a", "--size 0x480 a", "--size 8x4x2 a", "--touch 1 a", "--touch 1,inf a",
                                  "--tool --png out.png a", "--tool --hit-areas out.png a", "--tool --window a"}) {
        EXPECT_EQ(Play(arguments), 2) << arguments;
        EXPECT_EQ(out, "");
        EXPECT_TRUE(err.ends_with(Usage)) << err;
    }

    EXPECT_EQ(Play("--help"), 0);
    EXPECT_TRUE(out.starts_with(Usage));
    EXPECT_EQ(err, "");
}

} // namespace
} // namespace lumora
