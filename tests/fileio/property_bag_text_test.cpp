// A binary stream carried in a property bag as text: the chunks and their CRC, what a
// container may do to the text, and the malformed bags a page can hand the control.
#include "fileio/property_bag_text.h"

#include "support/ole_host_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The caller owns the one reference that comes back, and TRUE makes the last Release free the
// memory too. The stream is left positioned after its last byte, so the saves in these tests work
// only because PropBagSave does not read from the current position.
IStream* StreamOf(const Bytes& bytes) {
    IStream* stream = nullptr;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    ULONG written = 0;
    // An empty vector may have a null data(), so the write is skipped and the stream keeps its
    // initial size of zero.
    if (!bytes.empty()) {
        stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    }
    return stream;
}

// Reading starts at the current position, so a full result also shows that PropBagLoad hands its
// stream out rewound. The end appears as a successful read of zero bytes, which is why the count
// is tested as well as the result.
Bytes BytesOf(IStream* stream) {
    Bytes bytes;
    uint8_t buffer[4096];
    ULONG read = 0;
    while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &read)) && read > 0) {
        bytes.insert(bytes.end(), buffer, buffer + read);
    }
    return bytes;
}

/// A bag made by saving the bytes (the save is expected to succeed).
Held<MemoryPropertyBag> SavedBag(const Bytes& bytes) {
    Held<MemoryPropertyBag> bag(new MemoryPropertyBag);
    Held<IStream> stream(StreamOf(bytes));
    EXPECT_EQ(PropBagSave(bag.get(), stream.get()), S_OK);
    return bag;
}

/// The bytes a bag loads as, or the failure.
HRESULT Loaded(MemoryPropertyBag* bag, Bytes* bytes = nullptr) {
    // The output starts as a non-null value that is never dereferenced. A failing load that left
    // it untouched would otherwise pass for one that cleared it.
    IStream* stream = reinterpret_cast<IStream*>(1);
    const HRESULT result = PropBagLoad(bag, &stream);
    if (FAILED(result)) {
        EXPECT_EQ(stream, nullptr) << "a failed load hands out no stream";
        return result;
    }
    if (bytes != nullptr) {
        *bytes = BytesOf(stream);
    }
    // A successful load passes a reference to the caller, which is dropped only after the bytes
    // have been copied out.
    stream->Release();
    return result;
}

/// The text of the single chunk the bytes save as.
std::wstring ChunkOf(const Bytes& bytes) {
    // The text still includes the four CRC digits at its end. Input that needs more than one
    // chunk, or none, fails the count check here.
    Held<MemoryPropertyBag> bag = SavedBag(bytes);
    EXPECT_EQ(bag->values[L"_count"], L"1");
    return bag->values[L"_0"];
}

Bytes Repeated(uint8_t byte, size_t count) {
    // Parentheses select the count constructor; braces would ask for a list of two elements.
    return Bytes(count, byte);
}

/// A byte that is written as one plain character when the key is in its initial state.
uint8_t PlainByte() {
    // The search keeps the tests free of assumptions about the key. A plain byte saves as five
    // characters, its own and four CRC digits, while an escaped or modified one takes more.
    for (int byte = 0; byte < 256; ++byte) {
        if (ChunkOf({static_cast<uint8_t>(byte)}).size() == 1 + 4) {
            return static_cast<uint8_t>(byte);
        }
    }
    ADD_FAILURE() << "no byte is written plainly";
    return 0;
}

/// Bytes of a pseudo-random run (a fixed linear congruential sequence).
Bytes Scrambled(size_t count) {
    Bytes bytes(count);
    uint32_t state = 12345;
    for (uint8_t& byte : bytes) {
        // The unsigned arithmetic wraps at 2^32 by design, and the byte comes from bits 16 to 23
        // because the low bits of such a sequence repeat quickly. The first state is 3554416254,
        // which gives 0xDC.
        state = state * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

Bytes FromHex(const std::string& hex) {
    Bytes bytes;
    // A lone "-" stands for the empty run, since the extraction operator cannot read an empty
    // field. An odd last digit is dropped: "0A1" gives the single byte 0x0A.
    for (size_t at = 0; hex != "-" && at + 1 < hex.size(); at += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(at, 2), nullptr, 16)));
    }
    return bytes;
}

TEST(PropertyBagCrc, AgreesWithAnIndependentBitwiseCrc16Arc) {
    std::ifstream vectors(ZT_FIXTURE_DIR "/property_bag/crc16_arc.txt");
    ASSERT_TRUE(vectors.good());
    std::string hex, digits;
    int runs = 0;
    // Each vector is a run in hex followed by its CRC in hex, separated by white space. A run must
    // be short enough to save as one chunk, because ChunkOf checks that.
    while (vectors >> hex >> digits) {
        const Bytes bytes = FromHex(hex);
        const uint16_t expected = static_cast<uint16_t>(std::stoi(digits, nullptr, 16));
        EXPECT_EQ(Crc16Block(0, bytes.data(), bytes.size()), expected) << hex;
        // An empty run saves no chunk, so there are no digits to compare.
        if (!bytes.empty()) {
            // The chunk ends with the CRC, low byte first.
            wchar_t lowFirst[8];
            // A CRC of 0xBB3D becomes "3DBB". Eight wide characters leave room for the four digits
            // and the terminator.
            swprintf(lowFirst, 8, L"%02X%02X", expected & 0xFF, expected >> 8);
            const std::wstring chunk = ChunkOf(bytes);
            EXPECT_EQ(chunk.substr(chunk.size() - 4), lowFirst) << hex;
        }
        ++runs;
    }
    // Without this check a fixture file with no vectors would pass.
    EXPECT_GT(runs, 0);
}

TEST(PropertyBagSave, AnEmptyStreamIsNoChunkAndLoadsBackEmpty) {
    Held<MemoryPropertyBag> bag = SavedBag({});
    // Only the count and the version are written, with no "_0" entry.
    EXPECT_EQ(bag->values.size(), 2u);
    EXPECT_EQ(bag->values[L"_count"], L"0");
    EXPECT_EQ(bag->values[L"_ver"], L"2");
    // Starting with one byte shows that the load really replaced the contents with nothing.
    Bytes loaded{1};
    EXPECT_EQ(Loaded(bag.get(), &loaded), S_OK);
    EXPECT_TRUE(loaded.empty());
}

TEST(PropertyBagSave, PlainBytesFillChunksOf1024Characters) {
    const Bytes bytes = Repeated(PlainByte(), 3000);
    Held<MemoryPropertyBag> bag = SavedBag(bytes);
    EXPECT_EQ(bag->values[L"_count"], L"3");
    // The four CRC digits come on top of the 1024 characters. The 3000 bytes split into 1024, 1024
    // and 952.
    EXPECT_EQ(bag->values[L"_0"].size(), 1024u + 4);
    EXPECT_EQ(bag->values[L"_1"].size(), 1024u + 4);
    EXPECT_EQ(bag->values[L"_2"].size(), 952u + 4);
    Bytes loaded;
    EXPECT_EQ(Loaded(bag.get(), &loaded), S_OK);
    EXPECT_EQ(loaded, bytes);
}

TEST(PropertyBagSave, EveryKindOfByteLoadsBackExactly) {
    Bytes everyValue(256), markerCodes;
    for (int byte = 0; byte < 256; ++byte) {
        everyValue[static_cast<size_t>(byte)] = static_cast<uint8_t>(byte);
    }
    for (uint8_t code : std::string("!#$%'()*+,-/:;<=>?@[]^_`{|}~\"&\\")) {
        // Each punctuation mark is repeated 20 times, so it is met both as a first byte and inside
        // a run, where the key may have been adjusted.
        markerCodes.insert(markerCodes.end(), 20, code);
    }
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"NUL", Repeated(0, 2500)},
        {"255", Repeated(255, 2500)},
        {"punctuation", markerCodes},
        {"every value", everyValue},
        {"scrambled", Scrambled(10000)},
        {"one byte", {0x80}},
        {"alternating",
         [] {
             Bytes bytes;
             // No two neighbouring bytes are equal, so this input never forms a run that one key
             // adjustment could serve.
             for (int index = 0; index < 600; ++index) {
                 bytes.push_back(index % 2 == 0 ? 0x00 : 0xC3);
             }
             return bytes;
         }()},
    };
    for (const auto& test : cases) {
        Held<MemoryPropertyBag> bag = SavedBag(test.bytes);
        for (const auto& [name, text] : bag->values) {
            for (wchar_t character : text) {
                // The range excludes blanks and everything outside printable ASCII, so a container
                // that drops or re-wraps white space cannot damage the data. The count and version
                // texts are held to it too.
                EXPECT_TRUE(character > L' ' && character < 127) << test.name << ": " << int(character);
            }
        }
        Bytes loaded;
        EXPECT_EQ(Loaded(bag.get(), &loaded), S_OK) << test.name;
        EXPECT_EQ(loaded, test.bytes) << test.name;
    }
}

TEST(PropertyBagSave, ARunThatNeedsOneAdjustmentTakesItIntoTheKey) {
    // A modifier per byte would double the text; the run costs a key marker and the
    // reset marker that returns the key at the chunk's end.
    for (uint8_t byte : {uint8_t{0}, uint8_t{255}, uint8_t{0x9F}}) {
        const std::wstring chunk = ChunkOf(Repeated(byte, 100));
        // One hundred bytes take 100 characters, two markers and four CRC digits, 106 in all. A
        // modifier for each byte would take 204.
        EXPECT_EQ(chunk.size(), 100u + 2 + 4) << int(byte);
        // The reset marker is no character a byte is written as.
        const std::wstring body = chunk.substr(0, chunk.size() - 4);
        // The body starts with the key marker, so body[1] is the character of the repeated byte
        // and the last character is the reset marker.
        EXPECT_NE(body.back(), body[1]) << int(byte);
    }
}

TEST(PropertyBagLoad, TextAContainerInsertedIntoAVersion2ChunkIsIgnored) {
    const Bytes bytes = Scrambled(3000);
    Held<MemoryPropertyBag> bag = SavedBag(bytes);
    for (auto& [name, text] : bag->values) {
        if (name != L"_count" && name != L"_ver") {
            // Anywhere in the body; the CRC digits stay the last four characters.
            std::wstring spread = L"\n ";
            // The loop stops before the CRC digits. White space goes in after index 0, 5, 7, 10
            // and so on without regard to markers, so it can also fall inside an escape sequence.
            for (size_t at = 0; at + 4 < text.size(); ++at) {
                spread += text[at];
                spread += at % 7 == 0 ? L"\r\n  " : at % 5 == 0 ? L"\t" : L"";
            }
            text = spread + L" \n" + text.substr(text.size() - 4);
        }
    }
    Bytes loaded;
    EXPECT_EQ(Loaded(bag.get(), &loaded), S_OK);
    EXPECT_EQ(loaded, bytes);
}

TEST(PropertyBagLoad, AVersion1ChunkHasNoCrcAndItsBlanksAreData) {
    const uint8_t plain = PlainByte();
    Held<MemoryPropertyBag> bag(new MemoryPropertyBag);
    // Taking the first two characters cuts off the CRC digits, which a version 1 chunk does not
    // have.
    bag->values = {{L"_ver", L"1"}, {L"_count", L"1"}, {L"_0", ChunkOf({plain, plain}).substr(0, 2)}};
    Bytes loaded;
    EXPECT_EQ(Loaded(bag.get(), &loaded), S_OK);
    EXPECT_EQ(loaded, (Bytes{plain, plain}));
    // The tab now decodes to a byte of its own. That byte's value is left unchecked, but the plain
    // byte after it must still decode as before.
    bag->values[L"_0"].insert(1, L"\t");
    EXPECT_EQ(Loaded(bag.get(), &loaded), S_OK);
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[0], plain);
    EXPECT_EQ(loaded[2], plain);
}

/// The chunk of a byte that is written with a hex escape, and that of a byte written
/// with a one-byte modifier (followed by a plain byte, so that no key marker is used).
struct EscapedChunks {
    std::wstring hex, modifier;
};
EscapedChunks FindEscapedChunks() {
    EscapedChunks found;
    const uint8_t plain = PlainByte();
    for (int byte = 0; byte < 256; ++byte) {
        const std::wstring single = ChunkOf({static_cast<uint8_t>(byte)});
        // The length is the marker, two hex digits and the four CRC digits. Only the first byte
        // that fits is kept.
        if (found.hex.empty() && single.size() == 3 + 4 && iswxdigit(single[1]) && iswxdigit(single[2])) {
            found.hex = single;
        }
        // A hex escape before the plain byte would take four characters, so three leave room for
        // the modifier, the character it alters and the plain byte. Requiring a character that is
        // no hex digit keeps the marker from being taken for an escape.
        const std::wstring pair = ChunkOf({static_cast<uint8_t>(byte), plain});
        if (found.modifier.empty() && pair.size() == 3 + 4 && !iswxdigit(pair[1])) {
            found.modifier = pair;
        }
    }
    EXPECT_FALSE(found.hex.empty());
    EXPECT_FALSE(found.modifier.empty());
    return found;
}

TEST(PropertyBagLoad, MalformedOrCorruptChunksFailWithTheirCodes) {
    // "123456789" has the CRC BB3D, whose digits hold letters.
    const std::wstring good = ChunkOf({'1', '2', '3', '4', '5', '6', '7', '8', '9'});
    // The lower-case case below means something only if the digits contain letters, so the test
    // stops here if they do not.
    ASSERT_EQ(good.substr(good.size() - 4), L"3DBB");
    const std::wstring body = good.substr(0, good.size() - 4);
    const EscapedChunks escaped = FindEscapedChunks();
    std::wstring changedCrc = good, changedBody = good;
    // "3DBC" is still well-formed upper-case hex, so parsing succeeds and only the comparison
    // fails. This separates a corrupt chunk from a malformed one.
    changedCrc.back() = L'C';
    changedBody[0] = static_cast<wchar_t>(changedBody[0] + 1);
    // Well-formed digits end the truncated chunks below, so that the body is what gets refused.
    const std::wstring crcDigits = escaped.hex.substr(escaped.hex.size() - 4);
    const struct {
        const char* name;
        std::wstring chunk;
        HRESULT expected;
    } cases[] = {
        {"changed CRC digit", changedCrc, STG_E_DOCFILECORRUPT},
        {"changed body", changedBody, STG_E_DOCFILECORRUPT},
        {"lower-case CRC digits", body + L"3dbb", E_UNEXPECTED},
        {"hex escape at the end", escaped.hex.substr(0, 1) + crcDigits, E_UNEXPECTED},
        {"hex escape with one digit", escaped.hex.substr(0, 2) + crcDigits, E_UNEXPECTED},
        {"lower-case hex escape", escaped.hex.substr(0, 1) + L"ff" + crcDigits, E_UNEXPECTED},
        {"modifier at the end", escaped.modifier.substr(0, 1) + crcDigits, E_UNEXPECTED},
        {"three characters", L"ABC", E_UNEXPECTED},
        {"empty", L"", E_UNEXPECTED},
        {"character 128", std::wstring(1, wchar_t(0xE9)) + crcDigits, E_UNEXPECTED},
        {"character above 255", std::wstring(1, wchar_t(0x4E00)) + crcDigits, E_UNEXPECTED},
        {"too many bytes", std::wstring(kPropBagChunkBytes + 1, L'A') + L"0000", E_UNEXPECTED},
    };
    for (const auto& test : cases) {
        Held<MemoryPropertyBag> bag(new MemoryPropertyBag);
        bag->values = {{L"_ver", L"2"}, {L"_count", L"1"}, {L"_0", test.chunk}};
        EXPECT_EQ(Loaded(bag.get()), test.expected) << test.name;
    }
}

TEST(PropertyBagLoad, VersionsAndCountsTheBagCarries) {
    // In the missing-chunk case "_0" is a valid empty chunk, as the CRC of no bytes is 0, so the
    // failure comes from the absent "_1". A negative count loads as an empty stream, just as zero
    // does.
    const struct {
        const char* name;
        std::map<std::wstring, std::wstring> values;
        HRESULT expected;
    } cases[] = {
        {"version 3", {{L"_ver", L"3"}, {L"_count", L"0"}}, STG_E_OLDFORMAT},
        {"no version", {{L"_count", L"0"}}, E_INVALIDARG}, // the bag's own answer
        {"no count", {{L"_ver", L"2"}}, E_INVALIDARG},
        {"a version that is no number", {{L"_ver", L"two"}, {L"_count", L"0"}}, DISP_E_TYPEMISMATCH},
        {"a missing chunk", {{L"_ver", L"2"}, {L"_count", L"2"}, {L"_0", L"0000"}}, E_INVALIDARG},
        {"a negative count", {{L"_ver", L"2"}, {L"_count", L"-5"}}, S_OK},
        {"version 0", {{L"_ver", L"0"}, {L"_count", L"0"}}, S_OK},
    };
    for (const auto& test : cases) {
        Held<MemoryPropertyBag> bag(new MemoryPropertyBag);
        bag->values = test.values;
        Bytes loaded{1};
        EXPECT_EQ(Loaded(bag.get(), &loaded), test.expected) << test.name;
        if (test.expected == S_OK) {
            EXPECT_TRUE(loaded.empty()) << test.name;
        }
    }
}

TEST(PropertyBagSave, TheBagsWriteFailureIsReturned) {
    class RefusingBag final : public TestObject<IPropertyBag> {
    public:
        STDMETHODIMP QueryInterface(REFIID, void** object) override {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        STDMETHODIMP Read(LPCOLESTR, VARIANT*, IErrorLog*) override { return E_FAIL; }
        // The code differs from the one Read returns, so getting it back shows that the save
        // passes on the result of Write unchanged.
        STDMETHODIMP Write(LPCOLESTR, VARIANT*) override { return STG_E_MEDIUMFULL; }
    };
    Held<RefusingBag> bag(new RefusingBag);
    Held<IStream> stream(StreamOf(Scrambled(10)));
    EXPECT_EQ(PropBagSave(bag.get(), stream.get()), STG_E_MEDIUMFULL);
}

} // namespace
