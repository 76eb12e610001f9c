// The prompt-message queue.
#include "data/language/PromptManager.h"
#include "tests/data/language/language_fixture.h"

#include <atomic>
#include <thread>

namespace {

class PromptTest : public LanguageTest {
protected:
    void SetUp() override {
        write(0, "name.txt", "English\n");
        write(0, "PromptMessage.xml",
              "<?xml version=\"1.0\"?>\n<PROMPT_MESSAGE>\n"
              "<MSG_WARNING_DISABLE>Disabled</MSG_WARNING_DISABLE>\n"
              "<MSG_NORMAL_SAVE_PATH>Saved to </MSG_NORMAL_SAVE_PATH>\n"
              "<MSG_NORMAL_SAVE_SUCCESS>Saved</MSG_NORMAL_SAVE_SUCCESS>\n"
              "</PROMPT_MESSAGE>\n");
        use_language(0);
        drain();
    }
    static void drain() {
        PromptItem it;
        while (PromptManager::instance().pop_all(&it, false)) {
        }
        while (PromptManager::instance().pop_all(&it, true)) {
        }
    }
};

TEST_F(PromptTest, QueueingByIdAndText) {
    struct Case {
        const char* what;
        bool (*queue)();
        bool result;
        const char* text;
        int level;
    } cases[] = {
        {"id outside the table", [] { return show_prompt(100, 2, 6, 5); }, false, nullptr, 0},
        {"id without a key", [] { return show_prompt(14, 2, 6, 5); }, false, nullptr, 0},
        {"warning prefix", [] { return show_prompt(42, 2, 6, 5); }, true, "Disabled", 3},
        {"misspelt prefix keeps 6", [] { return show_prompt(51, 2, 6, 5); }, true, " ", 6},
        {"explicit level kept", [] { return show_prompt(12, 2, 0, 5); }, true, "Saved", 0},
        {"id with suffix", [] { return show_prompt_with_text(13, "/path", 2, 6, 5); }, true,
         "Saved to /path", 0},
        {"unknown id with suffix", [] { return show_prompt_with_text(120, "x", 2, 6, 5); }, true,
         " x", 6},
        {"empty text", [] { return show_prompt_text("", 2, 6, 5); }, false, nullptr, 0},
        {"ready text keeps 6", [] { return show_prompt_text("hello", 2, 6, 5); }, true, "hello", 6},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(k.queue(), k.result) << k.what;
        PromptItem it;
        bool popped = PromptManager::instance().pop_all(&it, false);
        EXPECT_EQ(popped, k.text != nullptr) << k.what;
        if (popped && k.text) {
            EXPECT_EQ(it.text, k.text) << k.what;
            EXPECT_EQ(it.level, k.level) << k.what;
            EXPECT_EQ(it.priority, 5) << k.what;
            EXPECT_EQ(it.duration_s, 2) << k.what;
        }
    }
}

TEST_F(PromptTest, OnlyTheNewestOfAPassIsShown) {
    show_prompt_text("one", 2, 6, 5);
    show_prompt_text("two", 2, 6, 5);
    show_prompt_text("three", 2, 6, 5);
    show_prompt_text("tip", 2, 4, 5);
    PromptItem it;
    EXPECT_TRUE(PromptManager::instance().pop_all(&it, false));
    EXPECT_EQ(it.text, "three");
    EXPECT_FALSE(PromptManager::instance().pop_all(&it, false));
    EXPECT_TRUE(PromptManager::instance().pop_all(&it, true));
    EXPECT_EQ(it.text, "tip");
}

TEST_F(PromptTest, ProducersOnOtherThreadsAreNeitherLostNorTorn) {
    std::atomic<bool> stop{false};
    std::atomic<int> queued{0};
    const std::string long_text(300, 'q');
    std::thread producer([&] {
        while (!stop) {
            if (show_prompt_text(long_text.c_str(), 2, 6, 5))
                ++queued;
        }
    });
    int popped = 0;
    PromptItem it;
    for (long i = 0; i < 50'000'000 && popped < 100; ++i) {
        if (PromptManager::instance().pop_all(&it, false)) {
            ++popped;
            ASSERT_EQ(it.text, long_text);
        }
    }
    stop = true;
    producer.join();
    drain();
    // The last queued message of all is still there for a final pass.
    show_prompt_text("last", 2, 6, 5);
    EXPECT_TRUE(PromptManager::instance().pop_all(&it, false));
    EXPECT_EQ(it.text, "last");
    EXPECT_EQ(popped, 100);
}

} // namespace
