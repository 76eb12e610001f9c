// Language packages: discovery, XML texts, keyed tables, menu sections and the shipped files.
#include "data/language/LanguageDialogContent.h"
#include "data/language/LanguagePromptMessage.h"
#include "data/language/dialog_content.h"
#include "data/language/kel_language_win.h"
#include "tests/data/language/language_fixture.h"
#include "data/language/language_keyed_texts.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const char* kDialogOk = "<?xml version=\"1.0\"?>\n<DIALOG_CONTENT>\n"
                        "  <DIALOG_CONTENT_OK>Fine</DIALOG_CONTENT_OK>\n</DIALOG_CONTENT>\n";

TEST_F(LanguageTest, PackagesAreFoundInDirectoryOrder) {
    for (int n : {0, 2, 5})
        write(n, "name.txt", "Lang" + std::to_string(n) + "\n");
    write(7, "name.txt", "x");
    write(2, "Dialog.xml", kDialogOk);
    use_language(1);
    language_package* t = get_language_table();
    int valid = 0;
    for (int i = 0; i < LANGUAGE_PACKAGE_MAX; ++i)
        valid += t[i].valid;
    EXPECT_EQ(valid, 3) << "a one-byte name.txt hides its package";
    EXPECT_EQ(std::string(t[2].path), pkg(5));
    EXPECT_STREQ(t[1].name, "Lang2\n");
    EXPECT_EQ(get_dialog_content(46), "Fine");
    EXPECT_EQ(get_dialog_content(86), "dialog_err");
    EXPECT_EQ(get_dialog_content(-1), "dialog_err");
    EXPECT_EQ(get_dialog_content(47), " ") << "a missing text is a blank";
}

TEST_F(LanguageTest, XmlTablesFollowTheElementsNotTheLayout) {
    write(0, "name.txt", "English\n");
    const std::string compact =
        "<?xml version=\"1.0\"?><PROMPT_MESSAGE><MSG_A>one</MSG_A><MSG_B>two</MSG_B>"
        "<MSG_A>again</MSG_A><MSG_EMPTY></MSG_EMPTY></PROMPT_MESSAGE>";
    const std::string spread =
        "<?xml version=\"1.0\"?>\n<!-- texts -->\n<PROMPT_MESSAGE>\n\n\t<MSG_A>one</MSG_A>"
        "\n      <MSG_B>two</MSG_B>\n<MSG_A>again</MSG_A>\n<MSG_EMPTY></MSG_EMPTY>\n"
        "</PROMPT_MESSAGE>\n";
    const std::string bare = compact.substr(compact.find("<PROMPT_MESSAGE>"));  // no declaration
    for (const auto& content : {compact, spread, bare}) {
        write(0, "PromptMessage.xml", content);
        use_language(0);
        auto pairs = LanguagePromptMessage::instance().pairs();
        EXPECT_EQ(pairs.size(), 2u) << content;
        EXPECT_EQ(LanguagePromptMessage::instance().get_text("MSG_A"), "one") << "first text stays";
        EXPECT_EQ(LanguagePromptMessage::instance().get_text("MSG_B"), "two");
        EXPECT_EQ(LanguagePromptMessage::instance().get_text(""), " ");
    }
    // A file that breaks off leaves an empty table; the next sound file loads as usual.
    write(0, "PromptMessage.xml", "<PROMPT_MESSAGE><MSG_A>one</MSG_A><MSG_B x!");
    use_language(0);
    EXPECT_TRUE(LanguagePromptMessage::instance().pairs().empty());
    write(0, "PromptMessage.xml", compact);
    use_language(0);
    EXPECT_EQ(LanguagePromptMessage::instance().get_text("MSG_B"), "two");
    write(0, "Dialog.xml",
          "<?xml version=\"1.0\"?>\n<OTHER>\n<DIALOG_CONTENT_OK>Fine</DIALOG_CONTENT_OK>\n</OTHER>\n");
    use_language(0);
    EXPECT_EQ(get_dialog_content(46), " ");
}

TEST_F(LanguageTest, KeyedTextTables) {
    write(0, "name.txt", "English\n");
    write(0, "AWG.txt",
          "<TAB><a\\tb>\n<CUT><a//b>\n// comment only\n<QUOTE><say \\\"hi\\\"> // trailing\n"
          "<NOSEP>\n");
    std::ostringstream meas;
    for (int i = 0; i < 150; ++i)
        meas << "<M" << i << "><Name " << i << "><Tip " << i << ">\n";
    write(0, "MeasureParam.txt", meas.str());
    write(0, "PowerAnalysis.txt", "<P1><Ripple><Ripple\\nvoltage>\n");
    testing::internal::CaptureStdout();
    use_language(0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(get_awg_text("TAB"), "a\tb");
    EXPECT_STREQ(get_awg_text("CUT"), "awg.txt error") << "cut at //, no closing '>'";
    EXPECT_STREQ(get_awg_text("QUOTE"), "say \"hi\"");
    EXPECT_STREQ(get_awg_text(nullptr), "awg.txt error");
    EXPECT_STREQ(get_measure_name("M98"), "Name 98");
    EXPECT_STREQ(get_measure_tip("M0"), "Tip 0");
    EXPECT_STREQ(get_measure_name("M99"), "NULL") << "99 entries at most";
    EXPECT_NE(out.find("mso_text_meassure Overflow\r"), std::string::npos);
    EXPECT_STREQ(get_power_analysis_tip("P1"), "Ripple\nvoltage");
    EXPECT_EQ(get_power_analysis_name("none"), nullptr);
}

TEST_F(LanguageTest, MenuSections) {
    write(0, "name.txt", "English\n");
    std::string long_text;
    while (long_text.size() < 126)
        long_text += "a";
    long_text += "中文"; // a three-byte character across byte 127
    write(0, "Menu.txt",
          "<MENU TRIG_EDGE>\nL1><Edge>\nL2><Slope>\nL3><Rising>\nL3><Falling>\n</MENU TRIG_EDGE>\n"
          "<MENU TRIG>\nignored\nL1><Trigger>\nL2><Type>\nL3><Edge>\nGP><Basic>\nL2><Mode>\n"
          "L3><Auto>\n</MENU TRIG>\n"
          "<MENU LONG>\nL1><" + long_text + ">\nL2><R>\n</MENU LONG>\n"
          "<MENU OPEN>\nL1><Open>\nL2><First>\nL3><a>\nL2><Second>\nL3><b>\n");
    use_language(0);
    kel_language_win win;
    struct Case {
        const char* name;
        int result;
        const char* title;
        std::size_t rows;
    } cases[] = {
        {"TRIG", 1, "Trigger", 2}, {"TRIG_EDGE", 1, "Edge", 1}, {"OPEN", 0, "Open", 1},
        {"MISSING", 0, nullptr, 0},
    };
    for (const auto& k : cases) {
        std::lock_guard<std::mutex> g(menu_text_mtx);
        menu_text m;
        EXPECT_EQ(win.load_menu_str(k.name, &m), k.result) << k.name;
        if (k.title) {
            EXPECT_STREQ(m.title, k.title) << k.name;
        }
        EXPECT_EQ(m.rows.size(), k.rows) << k.name;
    }
    menu_text trig;
    win.load_menu_str("TRIG", &trig);
    EXPECT_STREQ(trig.rows[0]->items[0], "Edge");
    EXPECT_STREQ(trig.groups[0], "Basic");
    EXPECT_STREQ(trig.rows[1]->label, "Mode");
    menu_text lng;
    EXPECT_EQ(win.load_menu_str("LONG", &lng), 1);
    EXPECT_EQ(std::string(lng.title), long_text.substr(0, 126)) << "cut before the split character";
    EXPECT_EQ(win.load_menu_str("TRIG", nullptr), 0);

    // The other order: the shorter name first.
    write(0, "Menu.txt",
          "<MENU TRIG>\nL1><Trigger>\nL2><Type>\n</MENU TRIG>\n"
          "<MENU TRIG_EDGE>\nL1><Edge>\nL2><Slope>\n</MENU TRIG_EDGE>\n");
    for (auto [name, title] : {std::pair{"TRIG", "Trigger"}, std::pair{"TRIG_EDGE", "Edge"}}) {
        menu_text m;
        EXPECT_EQ(win.load_menu_str(name, &m), 1) << name;
        EXPECT_STREQ(m.title, title) << name;
    }
}

// The shipped packages: the pairs our loader reads equal what Python's XML parser reads.
// A bad or empty file of a package is named in its message, with the line where one is at
// fault; without any package nothing outside the packages is read.
TEST_F(LanguageTest, BadFilesAreNamedWithTheirLine) {
    root.write("/Menu.txt", "<MENU TRIG>\nL1><Top>\nL2><x>\n</MENU TRIG>\n");
    root.write(std::string(LANGUAGE_ROOT) + "/README", "no packages yet");
    use_language(0);
    {
        std::lock_guard<std::mutex> g(menu_text_mtx);
        menu_text m;
        testing::internal::CaptureStderr();
        EXPECT_EQ(kel_language_win().load_menu_str("TRIG", &m), -2);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("no language package"), std::string::npos);
        EXPECT_EQ(m.title, nullptr) << "the file at the top of the root is not a package";
    }

    write(0, "name.txt", "English\n");
    write(0, "Menu.txt", "<MENU TRIG>\nL1><Trigger>\nL2><Type\n</MENU TRIG>\n");
    write(0, "AWG.txt", "<A><fine>\n<" + std::string(300, 'K') + "><text>\n");
    write(0, "MeasureParam.txt", "");
    write(0, "Dialog.xml", "<DIALOG_CONTENT><unclosed>\n");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    use_language(0);
    {
        std::lock_guard<std::mutex> g(menu_text_mtx);
        menu_text m;
        kel_language_win().load_menu_str("TRIG", &m);
    }
    const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    const std::string expected[] = {
        "Menu file error: no closing '>' at line 3 of " + pkg(0) + "/Menu.txt",
        "size >= MAX_KEYWORD_SIZE at line 2 of " + pkg(0) + "/AWG.txt",
        "File is empty: " + pkg(0) + "/MeasureParam.txt",
        root.host(pkg(0) + "/Dialog.xml") + " is not well-formed XML",
    };
    for (const auto& e : expected)
        EXPECT_NE(out.find(e), std::string::npos) << e << "\n--- in ---\n" << out;
    EXPECT_STREQ(get_awg_text("A"), "fine");
}

TEST_F(LanguageTest, ShippedXmlMatchesAnIndependentParser) {
    const char* src = std::getenv("OSC_TEST_SRC");
    ASSERT_NE(src, nullptr);
    std::string lang = std::string(src) + "/assets/language";
    for (const char* pkgdir : {"LNG_00", "LNG_01"}) {
        for (const char* file : {"PromptMessage.xml", "Dialog.xml"}) {
            std::string path = lang + "/" + pkgdir + "/" + file;
            LanguageXmlTexts table(std::string(file) == "Dialog.xml" ? "DIALOG_CONTENT"
                                                                      : "PROMPT_MESSAGE");
            ASSERT_TRUE(table.load(path)) << path;
            std::string ours;
            for (const auto& kv : table.pairs())
                ours += kv.first + "\t" + kv.second + "\n";
            std::string cmd =
                "/usr/bin/python3 -c \"import sys,xml.etree.ElementTree as E\n"
                "d={}\n"
                "for e in E.parse(sys.argv[1]).getroot():\n"
                "    d.setdefault(e.tag, e.text or '')\n"
                "sys.stdout.write(''.join(k+chr(9)+v+chr(10) for k,v in sorted(d.items()) if v))\" " +
                path;
            std::FILE* p = ::popen(cmd.c_str(), "r");
            ASSERT_NE(p, nullptr);
            std::string theirs;
            std::array<char, 4096> buf;
            std::size_t n;
            while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
                theirs.append(buf.data(), n);
            EXPECT_EQ(::pclose(p), 0);
            EXPECT_EQ(ours, theirs) << path;
        }
    }
}

TEST_F(LanguageTest, EnglishPackageHasEveryDialogAndPromptText) {
    const char* src = std::getenv("OSC_TEST_SRC");
    ASSERT_NE(src, nullptr);
    std::filesystem::create_directories(root.host(LANGUAGE_ROOT));
    std::filesystem::copy(std::string(src) + "/assets/language", root.host(LANGUAGE_ROOT),
                          std::filesystem::copy_options::recursive);
    use_language(0);
    for (int i = 0; i < DIALOG_CONTENT_COUNT; ++i)
        EXPECT_NE(get_dialog_content(i), " ") << dialog_content_key(i);
    EXPECT_EQ(get_dialog_content(46), "OK");
}

} // namespace
