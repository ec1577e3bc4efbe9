// vxDLLGetEffInfo as the host sees it: texts from the DLL's own string table, the fixed words,
// and every byte it does not own left as the host supplied it.
#include <cstring>
#include <string>
#include <vector>

#include "core/plugin.h"
#include "plugin_fixture.h"
#include "plugin_literals.h"

namespace {


// The last checked word sits at byte 264 and is 4 bytes wide, which gives 268.
constexpr size_t kEffectInfoSize = 268;
// Non-zero on purpose of the checks below: a field the DLL sets to 0 differs from one it leaves
// alone.
constexpr uint8_t kHostFill = 0xAA;

// Assembles the word from single bytes, low byte first, so the offset needs no alignment; bytes 00
// 03 00 00 read as 768.
uint32_t WordAt(const uint8_t* record, size_t offset) {
    return static_cast<uint32_t>(record[offset]) | static_cast<uint32_t>(record[offset + 1]) << 8 |
           static_cast<uint32_t>(record[offset + 2]) << 16 | static_cast<uint32_t>(record[offset + 3]) << 24;
}

// A plug-in without an entry in the literals is expected to report 0 at offset 260.
uint32_t SettingsSpan(const char* key) {
    const PluginLiterals* literals = LiteralsOf(key);
    return literals == nullptr ? 0 : literals->settingsSpan;
}

}  // namespace

using EffectInfoTest = LoadedPluginTest;

TEST_P(EffectInfoTest, FillsTheHostRecord) {
    const auto getEffInfo = Export<GetEffInfoFunction>("vxDLLGetEffInfo");
    ASSERT_NE(getEffInfo, nullptr);
    uint8_t record[kEffectInfoSize];
    std::memset(record, kHostFill, sizeof record);
    EXPECT_EQ(getEffInfo(reinterpret_cast<EffectInfo*>(record)), 1);

    // Each text is cut to its field width less one and always terminated.
    struct TextField {
        // Width counts the terminator: a 20-byte field holds at most 19 characters.
        size_t offset, width;
        uint32_t stringId;
    };
    // The second field ends where the third begins (45 + 20 = 65), and the third ends at 194,
    // where the untouched bytes start again.
    for (const TextField& field : {TextField{0, 25, kStringMakerName}, TextField{45, 20, kStringEffectKey},
                                       TextField{65, 129, kStringDisplayName}}) {
        const char* text = ExpectedText(facts(), field.stringId);
        ASSERT_NE(text, nullptr) << "string " << field.stringId;
        const std::string expected = std::string(text).substr(0, field.width - 1);
        const char* written = reinterpret_cast<const char*>(record + field.offset);
        EXPECT_EQ(std::string(written, expected.size()), expected) << "string " << field.stringId;
        // The terminator is looked for right behind the text, not at the end of the field; what
        // follows it inside the field is not checked.
        EXPECT_EQ(written[expected.size()], '\0') << "string " << field.stringId;
    }

    struct Word {
        size_t offset;
        uint32_t value;
    };
    // Offset 260 is the one word here that differs between plug-ins; the others are constants.
    const Word words[] = {{196, 0}, {200, 0}, {204, 0}, {208, 0}, {212, 768},
                          {216, 0}, {220, 0}, {248, 0}, {256, 0}, {260, SettingsSpan(facts().key)},
                          {264, 40}};
    for (const Word& word : words) EXPECT_EQ(WordAt(record, word.offset), word.value) << "offset " << word.offset;

    struct Span {
        size_t begin, end;
    };
    // Half-open ranges: the gap between the first two texts, two bytes after the third, and two
    // stretches between the fixed words.
    for (const Span& span : {Span{25, 45}, Span{194, 196}, Span{224, 248}, Span{252, 256}}) {
        for (size_t i = span.begin; i < span.end; ++i) {
            EXPECT_EQ(record[i], kHostFill) << "byte " << i << " was written";
        }
    }
}

// The call still reports 1 when there is no record to fill.
TEST_P(EffectInfoTest, NullRecordIsIgnored) {
    const auto getEffInfo = Export<GetEffInfoFunction>("vxDLLGetEffInfo");
    ASSERT_NE(getEffInfo, nullptr);
    EXPECT_EQ(getEffInfo(nullptr), 1);
}

// The DLL's string table holds exactly the entries of the effect's strings header.
TEST_P(EffectInfoTest, StringTableHoldsTheListedTexts) {
    // Tracks the highest listed id, so that the id after it can be probed without assuming the
    // list is sorted.
    uint32_t lastId = 0;
    for (const ExpectedString& entry : facts().strings) {
        char text[256];
        const int length = LoadStringA(module_, entry.id, text, sizeof text);
        EXPECT_EQ(length, static_cast<int>(std::strlen(entry.text))) << "string " << entry.id;
        EXPECT_STREQ(text, entry.text) << "string " << entry.id;
        if (entry.id > lastId) lastId = entry.id;
    }
    char text[256];
    // LoadStringA returns 0 for an id that is not in the table. Probing 100 and lastId + 1 catches
    // extra entries just outside the list, not gaps within it.
    EXPECT_EQ(LoadStringA(module_, 100, text, sizeof text), 0);
    EXPECT_EQ(LoadStringA(module_, lastId + 1, text, sizeof text), 0);
}

INSTANTIATE_FOR_ALL_PLUGINS(EffectInfoTest);

// All plug-ins loaded into one process each answer with their own names.
TEST(EffectInfoAllLoadedTest, EachPluginReadsItsOwnStrings) {
    // The modules are all loaded before the first one is asked, so a DLL that took its strings
    // from another module's handle would answer with the wrong name.
    std::vector<HMODULE> modules;
    for (const PluginFacts& facts : AllPluginFacts()) {
        modules.push_back(LoadLibraryA(PluginPath(facts).c_str()));
        ASSERT_NE(modules.back(), nullptr) << facts.baseName;
    }
    for (size_t i = 0; i < modules.size(); ++i) {
        const PluginFacts& facts = AllPluginFacts()[i];
        const auto getEffInfo = reinterpret_cast<GetEffInfoFunction>(
            reinterpret_cast<void*>(GetProcAddress(modules[i], "vxDLLGetEffInfo")));
        ASSERT_NE(getEffInfo, nullptr) << facts.baseName;
        EffectInfo info;
        EXPECT_EQ(getEffInfo(&info), 1);
        EXPECT_STREQ(info.effectKey, ExpectedText(facts, 101)) << facts.baseName;
        EXPECT_STREQ(info.effectName, ExpectedText(facts, 103)) << facts.baseName;
    }
    // Frees in reverse order of loading. The test happens before the decrement, so the body sees
    // size - 1 down to 0 and an unsigned index is enough.
    for (size_t i = modules.size(); i-- > 0;) FreeLibrary(modules[i]);
}
