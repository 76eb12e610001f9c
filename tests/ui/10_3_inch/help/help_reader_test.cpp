// The help file reader on small files written under each case's own root.
#include <gtest/gtest.h>

#include <mxml.h>

#include <string>
#include <vector>

#include "ui/10_3_inch/help/FileExplorerHelp.h"
#include "tests/support/temp_root.h"

namespace osc::test {
namespace {

// A file of one document element around body, indented or not.
std::string doc(const std::string& body) { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<help_root>\n" + body + "</help_root>\n"; }

// "depth name" per entry, depth first.
void flatten(const FileExplorer::CatalogList& list, std::vector<std::string>& out) {
    for (const auto& e : list) {
        out.push_back(std::to_string(e->depth) + " " + e->name);
        flatten(e->children, out);
    }
}

class HelpReaderTest : public ::testing::Test {
protected:
    // A reader of body written as the help file of the folder /help/.
    std::unique_ptr<FileExplorerHelp> reader_of(const std::string& file_text, const std::string& folder = "/help/") {
        root.write(folder + kHelpFileName, file_text);
        return std::make_unique<FileExplorerHelp>(folder, kHelpFileName);
    }
    static std::vector<std::string> entries(FileExplorerHelp& r) {
        std::vector<std::string> v;
        flatten(r.catalog(), v);
        return v;
    }
    // The page of the entry named name: the blocks' first strings.
    static std::vector<std::string> page(FileExplorerHelp& r, const std::string& name) {
        r.content().clear();
        r.load_page_by_name(name, false);
        std::vector<std::string> v;
        for (const auto& b : r.content())
            v.push_back(b->strings.empty() ? "" : b->strings[0]);
        return v;
    }
    TempRoot root;
};

TEST_F(HelpReaderTest, EntryNamesSplitIntoLabelAndKey) {
    struct Row {
        const char* name;
        const char* label;
        const char* key;
    };
    const Row rows[] = {
        {"Trigger:key_EDGE", "Trigger", "EDGE"},
        {"Intro", "Intro", ""},
        {":key_X", ":key_X", "X"},
        {"A:key_B:key_C", "A:key_B", "B:key_C"},
    };
    for (const Row& r : rows) {
        std::string key, label;
        split_entry_name(r.name, &key, &label);
        EXPECT_EQ(label, r.label) << r.name;
        EXPECT_EQ(key, r.key) << r.name;
    }
    auto r = reader_of(doc("  <Trigger:key_EDGE>\n  </Trigger:key_EDGE>\n  <Intro>\n  </Intro>\n  <:key_X>\n  </:key_X>\n"));
    ASSERT_EQ(r->catalog().size(), 3u);
    EXPECT_EQ(r->catalog()[0]->label, "Trigger");
    EXPECT_EQ(r->catalog()[0]->key, "EDGE");
    EXPECT_EQ(r->catalog()[1]->key, "");
    EXPECT_EQ(r->catalog()[2]->label, ":key_X");
    EXPECT_TRUE(r->catalog()[0]->selected) << "the first element of its level";
    EXPECT_FALSE(r->catalog()[1]->selected);
}

TEST_F(HelpReaderTest, APageHoldsItsOwnAndItsSubEntriesBlocksInFileOrder) {
    auto r = reader_of(doc("  <A:key_A>\n"
                           "    <stage_text_second>a1</stage_text_second>\n"
                           "    <B:key_B>\n"
                           "      <stage_text_second>b1</stage_text_second>\n"
                           "      <C>\n        <stage_text_third>c1</stage_text_third>\n      </C>\n"
                           "    </B:key_B>\n"
                           "    <stage_text_first>a2</stage_text_first>\n"
                           "  </A:key_A>\n"));
    EXPECT_EQ(entries(*r), (std::vector<std::string>{"0 A:key_A", "1 B:key_B", "2 C"}));
    EXPECT_EQ(page(*r, "A:key_A"), (std::vector<std::string>{"a1", "b1", "c1", "a2"}));
    EXPECT_EQ(page(*r, "B:key_B"), (std::vector<std::string>{"b1", "c1"}));
    std::vector<uint32_t> levels;
    page(*r, "A:key_A");
    for (const auto& b : r->content())
        levels.push_back(b->level);
    EXPECT_EQ(levels, (std::vector<uint32_t>{0, 0, 2, 1}));
    EXPECT_FALSE(r->catalog()[0]->children[0]->selected) << "a text came first on that level";
    EXPECT_TRUE(page(*r, "nothing").empty());
}

std::string table(int rows, int cols, const std::string& extra = "") {
    std::string s = "<stage_form_first>\n<stage_form_second row=\"0\" col=\"0\" level=\"0\">"
                    "<stage_form_num>" + std::to_string(rows) + "</stage_form_num><stage_form_col>" +
                    std::to_string(cols) + "</stage_form_col><stage_form_level>1</stage_form_level></stage_form_second>\n";
    for (int r = 1; r <= rows; r++) {
        const std::string n = std::to_string(r);
        s += "<stage_form_second row=\"" + n + "\"><stageparam>p" + n + "</stageparam><stagexplain>x" + n +
             "</stagexplain><stagecol3>c" + n + "</stagecol3></stage_form_second>\n";
    }
    return s + extra + "</stage_form_first>\n";
}

TEST_F(HelpReaderTest, TablesReadTheirColumnsRowByRow) {
    auto r = reader_of(doc("<T>\n" + table(2, 3) + table(2, 2) + "</T>\n"));
    r->load_page_by_name("T", false);
    ASSERT_EQ(r->content().size(), 2u);
    const help_block& three = *r->content()[0];
    EXPECT_EQ(three.type, help_block::kTable);
    EXPECT_EQ(three.rows, 2);
    EXPECT_EQ(three.cols, 3);
    EXPECT_EQ(three.level, 0u) << "level value 1";
    EXPECT_EQ(three.strings, (std::vector<std::string>{"p1", "x1", "c1", "p2", "x2", "c2"}));
    EXPECT_EQ(r->content()[1]->strings, (std::vector<std::string>{"p1", "x1", "p2", "x2"}));
}

// The file may promise more rows or columns than it holds: only what exists is read.
TEST_F(HelpReaderTest, ATableReadsOnlyTheRowsAndColumnsThatExist) {
    const std::string missing_cell = "<stage_form_first>\n<stage_form_second row=\"0\" col=\"0\" level=\"0\">"
                                     "<stage_form_num>3</stage_form_num><stage_form_col>2</stage_form_col>"
                                     "</stage_form_second>\n<stage_form_second row=\"1\"><stageparam>only</stageparam>"
                                     "</stage_form_second>\n</stage_form_first>\n";
    auto r = reader_of(doc("<T>\n" + table(2, 5) + missing_cell + table(0, 2) + table(2, 0) + "</T>\n"));
    r->load_page_by_name("T", false);
    ASSERT_EQ(r->content().size(), 2u) << "no rows or no columns: no table";
    EXPECT_EQ(r->content()[0]->cols, 3) << "five promised, three can be named";
    EXPECT_EQ(r->content()[0]->strings.size(), 6u);
    const help_block& short_table = *r->content()[1];
    EXPECT_EQ(short_table.rows, 1) << "three promised, one held";
    EXPECT_EQ(short_table.strings, (std::vector<std::string>{"only", ""}));
    EXPECT_EQ(short_table.level, 1u) << "no level value";
}

std::string image_entry(int m, const std::string& src, const std::string& art, int line, int offset, int level) {
    const std::string n = std::to_string(m);
    return "<stage_img_second index=\"" + n + "\" art=\"" + n + "\" newline=\"" + n + "\" offset=\"" + n + "\" level=\"" +
           n + "\"><stage_img_src>" + src + "</stage_img_src><stage_img_art>" + art +
           "</stage_img_art><stage_img_line>" + std::to_string(line) + "</stage_img_line><stage_img_offset>" +
           std::to_string(offset) + "</stage_img_offset><stage_img_level>" + std::to_string(level) +
           "</stage_img_level></stage_img_second>\n";
}

TEST_F(HelpReaderTest, AnImageBlockDescribesItsLastImage) {
    const std::string block = "<stage_img_first><stage_img_second index=\"0\"><stage_img_num>2</stage_img_num>"
                              "</stage_img_second>\n" +
                              image_entry(1, "/a.png", "left", 0, 5, 1) + image_entry(2, "/b.png", "right", 1, 60, 0) +
                              "</stage_img_first>\n";
    auto r = reader_of(doc("<I>" + block + "</I>"));
    r->load_page_by_name("I", false);
    ASSERT_EQ(r->content().size(), 1u);
    const help_block& b = *r->content()[0];
    EXPECT_EQ(b.type, help_block::kImage);
    EXPECT_EQ(b.strings, (std::vector<std::string>{"/b.png"}));
    EXPECT_EQ(b.align, 2u);
    EXPECT_EQ(b.newline, 1);
    EXPECT_EQ(b.offset, 60);
    EXPECT_EQ(b.level, 1u) << "level 1 then level 0";
}

TEST_F(HelpReaderTest, LinksAddNothingAndAnEmptyTextEndsThePage) {
    auto r = reader_of(doc("<P>\n<stage_text_second>one</stage_text_second>\n<stage_link>x</stage_link>\n"
                           "<stage_text_second>two</stage_text_second>\n<stage_text_other>t</stage_text_other>\n"
                           "<stage_text_second></stage_text_second>\n<stage_text_second>three</stage_text_second>\n</P>\n"));
    EXPECT_FALSE(r->load_page_by_name("P", false)) << "the empty text";
    EXPECT_EQ(page(*r, "P"), (std::vector<std::string>{"one", "two"}));
}

TEST_F(HelpReaderTest, OnlyADocumentElementMakesACatalogue) {
    auto r = reader_of("<?xml version=\"1.0\"?>\n<doc>\n  <A>\n    <stage_text_second>a</stage_text_second>\n  </A>\n</doc>\n");
    EXPECT_TRUE(r->loaded());
    EXPECT_TRUE(r->catalog().empty());
    auto missing = std::make_unique<FileExplorerHelp>("/nowhere/", kHelpFileName);
    EXPECT_FALSE(missing->loaded());
    EXPECT_TRUE(missing->catalog().empty());
    EXPECT_FALSE(missing->load_page_by_name("A", false));
    EXPECT_FALSE(FileExplorerHelp("", kHelpFileName).loaded());
    EXPECT_FALSE(r->load()) << "loaded already";
}

// Entries are the element children, whatever text lies between them.
TEST_F(HelpReaderTest, TheSameFileUnindentedOrOddlyIndentedGivesTheSameCatalogue) {
    const std::string indented = doc("  <A:key_A>\n    <stage_text_second>a</stage_text_second>\n    <A1:key_A1>\n"
                                     "    </A1:key_A1>\n    <A2>\n    </A2>\n  </A:key_A>\n  <B:key_B>\n  </B:key_B>\n");
    std::string flat;
    bool in_tag = false;
    for (char c : indented) {
        in_tag = c == '<' ? true : c == '>' ? false : in_tag;
        if (in_tag || (c != ' ' && c != '\n'))
            flat += c;
    }
    std::string odd = indented;
    for (size_t at = odd.find("  <A2>"); at != std::string::npos; at = std::string::npos)
        odd.replace(at, 6, "<!-- a note --><A2>x");
    auto a = reader_of(indented, "/a/");
    auto b = reader_of(flat, "/b/");
    auto c = reader_of(odd, "/c/");
    const std::vector<std::string> want = {"0 A:key_A", "1 A1:key_A1", "1 A2", "0 B:key_B"};
    EXPECT_EQ(entries(*a), want);
    EXPECT_EQ(entries(*b), want) << flat;
    EXPECT_EQ(entries(*c), want);
    EXPECT_EQ(page(*b, "A:key_A"), (std::vector<std::string>{"a"}));
}

TEST_F(HelpReaderTest, AFolderOfAnyLengthIsRead) {
    std::string folder = "/";
    while (folder.size() < 600)
        folder += "a_rather_long_folder_name/";
    auto r = reader_of(doc("<A>\n</A>\n"), folder);
    EXPECT_TRUE(r->loaded());
    EXPECT_EQ(r->catalog().size(), 1u);
}

TEST_F(HelpReaderTest, ElementsAreFoundByNameOrAttribute) {
    auto r = reader_of(doc("<A id=\"x\">\n<stage_text_second>a</stage_text_second>\n</A>\n<B>\n<stage_text_second>b</stage_text_second>\n</B>\n"));
    EXPECT_EQ(page(*r, "B"), (std::vector<std::string>{"b"}));
    r->content().clear();
    EXPECT_TRUE(r->load_page_by_name("id", true));
    ASSERT_EQ(r->content().size(), 1u);
    EXPECT_EQ(r->content()[0]->strings[0], "a");
    catalog_item named;
    named.name = "A";
    EXPECT_EQ(r->find_item_element(&named, true), nullptr) << "a name without an attribute, by attribute";
    EXPECT_NE(r->find_item_element(&named, false), nullptr);
    named.attribute = "id";
    EXPECT_NE(r->find_item_element(&named, true), nullptr);
    EXPECT_EQ(r->find_item_element(nullptr, false), nullptr);
}

// The help catalogue is one of the catalogue trees: unfolding a selected entry clears its
// selection (the window selects it again).
TEST_F(HelpReaderTest, UnfoldingASelectedEntryClearsItsSelection) {
    auto r = reader_of(doc("<A>\n<A1>\n</A1>\n</A>\n<B>\n</B>\n"));
    auto a = r->catalog()[0];
    auto b = r->catalog()[1];
    r->tree().set_selected(b);
    r->tree().set_selected(a);
    EXPECT_FALSE(b->selected);
    r->tree().toggle_unfold(a, [](const std::shared_ptr<catalog_item>&) {});
    EXPECT_TRUE(a->unfold);
    EXPECT_FALSE(a->selected);
    EXPECT_EQ(r->tree().get_selected(), nullptr);
    r->tree().set_selected(a);
    r->tree().toggle_unfold(a, [](const std::shared_ptr<catalog_item>&) {});
    EXPECT_FALSE(a->unfold);
    EXPECT_TRUE(a->selected) << "folding keeps it";
    EXPECT_EQ(r->tree().find_by_name(a, "A1"), a->children[0]);
}

} // namespace
} // namespace osc::test
