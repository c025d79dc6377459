// The record stream: plain and compact headers both ways, the typed reads that stop
// at the body's end, CONTINUE records, counted blocks whose counts come from the
// file, and the colour numbering of Excel 5 and Excel 4 files.
#include "fileio/record_stream.h"

#include "foundation/exceptions.h"
#include "support/record_bytes.h"
#include "support/test_books.h"

#include <gtest/gtest.h>

namespace {

/// The cause of the file exception that \p action throws, or -1 when it throws none.
template <typename Action>
int FileFailureCause(Action action) {
    // Only file exceptions are turned into a cause. Any other type escapes and fails the test, so
    // a refusal of the wrong kind is not mistaken for the expected one.
    try {
        action();
    } catch (const CSSFileException& e) {
        return e.GetCause();
    }
    return -1;
}

// The default fill matters to the compact round trip, which builds its expected bytes from the
// same 0x5A.
Bytes Body(size_t n, uint8_t value = 0x5A) {
    return Bytes(n, value);
}

TEST(RecordStreamReading, PlainRecordsGiveTypeLengthAndBodyInOrder) {
    // The body is three 16-bit words and a double, 14 bytes in all. The second record is found
    // only if the first read consumed exactly its header and body.
    ByteFile file(RecordBytes().Plain(0x0203, BodyBytes().U16(3).U16(4).U16(15).F64(2.5)).Plain(0x000A, {}));
    RecordStream stream(nullptr, FALSE);
    uint16_t length = 0;
    ASSERT_EQ(stream.ReadNextRecord(file, length), 0x0203u);
    EXPECT_EQ(length, 14);
    EXPECT_EQ(stream.ReadU16(), 3);
    EXPECT_EQ(stream.ReadU16(), 4);
    EXPECT_EQ(stream.ReadU16(), 15);
    EXPECT_EQ(stream.ReadDouble(), 2.5);
    EXPECT_EQ(stream.Remaining(), 0u);
    ASSERT_EQ(stream.ReadNextRecord(file, length), 0x000Au);
    EXPECT_EQ(length, 0);
}

TEST(RecordStreamReading, BodyLimitIs2080Bytes) {
    // Both files hold their whole body, so the failure at 2081 comes from the limit although it
    // shares its cause with a short file.
    for (size_t size : {size_t{2080}, size_t{2081}}) {
        ByteFile file(RecordBytes().Plain(0x0204, Body(size)));
        RecordStream stream(nullptr, FALSE);
        uint16_t length = 0;
        const int cause = FileFailureCause([&] { stream.ReadNextRecord(file, length); });
        EXPECT_EQ(cause, size == 2080 ? -1 : FileCauseEndOfFile) << size;
    }
}

TEST(RecordStreamReading, ShortFilesFailWithEndOfFile) {
    const Bytes whole = RecordBytes().Plain(0x0203, Body(14));
    // The whole record is 18 bytes, four of them header. The cuts fall inside the header at 1 and
    // 3, right after it at 4, and one byte short of the end at 17.
    for (size_t cut : {size_t{1}, size_t{3}, size_t{4}, size_t{17}}) {
        ByteFile file(Bytes(whole.begin(), whole.begin() + cut));
        RecordStream stream(nullptr, FALSE);
        uint16_t length = 0;
        EXPECT_EQ(FileFailureCause([&] { stream.ReadNextRecord(file, length); }), FileCauseEndOfFile) << cut;
        EXPECT_EQ(stream.Remaining(), 0u) << "a failed read leaves no body behind";
    }
}

TEST(RecordStreamReading, TypedReadsStopAtTheBodysEnd) {
    ByteFile file(RecordBytes().Plain(0x0012, BodyBytes().U8(7).U8(1)));
    RecordStream stream(nullptr, FALSE);
    uint16_t length = 0;
    stream.ReadNextRecord(file, length);
    EXPECT_EQ(stream.ReadU8(), 7);
    // One byte is left at this point, so every wider read must be refused without moving the
    // position. The final ReadU8 relies on that.
    EXPECT_EQ(FileFailureCause([&] { stream.ReadU16(); }), FileCauseEndOfFile);
    EXPECT_EQ(FileFailureCause([&] { stream.ReadU32(); }), FileCauseEndOfFile);
    EXPECT_EQ(FileFailureCause([&] { stream.ReadDouble(); }), FileCauseEndOfFile);
    uint8_t two[2];
    EXPECT_EQ(FileFailureCause([&] { stream.ReadBytes(two, 2); }), FileCauseEndOfFile);
    // With the position at 1, a check that added the count to it would wrap to 0 and let this
    // through. The count has to be compared with what remains.
    EXPECT_EQ(FileFailureCause([&] { stream.SkipBytes(SIZE_MAX); }), FileCauseEndOfFile);
    EXPECT_EQ(stream.ReadU8(), 1) << "a refused read consumes nothing";
    // Asking for zero bytes succeeds even when the body is used up.
    EXPECT_EQ(FileFailureCause([&] { stream.ReadBytes(two, 0); }), -1);
    EXPECT_EQ(FileFailureCause([&] { stream.SkipBytes(0); }), -1);
}

TEST(RecordStreamReading, CompactHeadersTakeFixedAndVariableLengths) {
    // Record 0x09 has a fixed length and so carries no length byte. A length byte up to 254 stands
    // for itself, and 255 announces a two-byte length, low byte first, so 0x00 0x01 is 256.
    const Bytes compact = RecordBytes()
                              .Compact(0x09, {}, BodyBytes().U16(0x0500).U16(0x0005))
                              .Compact(0x04, {254}, Body(254))
                              .Compact(0x04, {255, 0x00, 0x01}, Body(256))
                              .Compact(0x44, {2}, Body(2)) // unlisted, high byte 0
                              .Compact(0x0A, {}, {});
    ByteFile file(compact);
    RecordStream stream(nullptr, TRUE);
    uint16_t length = 0;
    // The reader restores the full type from its low byte, as 0x09 becomes 0x0809 and 0x04 becomes
    // 0x0204. An unlisted byte such as 0x44 keeps a high byte of zero.
    const struct {
        uint32_t type;
        uint16_t length;
    } expected[] = {{0x0809, 4}, {0x0204, 254}, {0x0204, 256}, {0x0044, 2}, {0x000A, 0}};
    for (const auto& record : expected) {
        EXPECT_EQ(stream.ReadNextRecord(file, length), record.type);
        EXPECT_EQ(length, record.length);
    }
    EXPECT_EQ(FileFailureCause([&] { stream.ReadNextRecord(file, length); }), FileCauseEndOfFile);
}

TEST(RecordStreamReading, CompactLengthOver2080IsRefused) {
    // The bytes 0x21 0x08 give 0x0821, which is 2081. The body is complete, so only the limit can
    // refuse it.
    ByteFile file(RecordBytes().Compact(0x04, {255, 0x21, 0x08}, Body(2081)));
    RecordStream stream(nullptr, TRUE);
    uint16_t length = 0;
    EXPECT_EQ(FileFailureCause([&] { stream.ReadNextRecord(file, length); }), FileCauseEndOfFile);
}

TEST(RecordStreamReading, BytesContinueOnlyIntoContinueRecords) {
    const Bytes good = RecordBytes().Plain(0x007F, Body(3, 1)).Plain(kRecordContinue, Body(4, 2));
    ByteFile file(good);
    RecordStream stream(nullptr, FALSE);
    uint16_t length = 0;
    stream.ReadNextRecord(file, length);
    uint8_t out[7] = {};
    // Three bytes come from the first record and four from the one after it, which the stream
    // fetches from the file itself.
    stream.ReadBytesContinued(file, out, 7);
    EXPECT_EQ(Bytes(out, out + 7), (Bytes{1, 1, 1, 2, 2, 2, 2}));

    // The same seven bytes are present, but the second record has another type. Taking them would
    // swallow an unrelated record.
    ByteFile other(RecordBytes().Plain(0x007F, Body(3, 1)).Plain(0x0203, Body(4, 2)));
    stream.ReadNextRecord(other, length);
    EXPECT_EQ(FileFailureCause([&] { stream.ReadBytesContinued(other, out, 7); }), FileCauseEndOfFile);
}

TEST(RecordStreamReading, GlobalBlockHoldsCountAndBytesAcrossContinues) {
    ByteFile file(RecordBytes()
                      .Plain(0x007F, BodyBytes().U32(5).U8(1).U8(2))
                      .Plain(kRecordContinue, BodyBytes().U8(3).U8(4).U8(5)));
    RecordStream stream(nullptr, FALSE);
    uint16_t length = 0;
    stream.ReadNextRecord(file, length);
    // The block is the caller's to free. It starts with the 32-bit count, low byte first, followed
    // by the five bytes gathered from both records, which makes nine.
    HGLOBAL block = stream.ReadGlobalBlock(file);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(GlobalSize(block), 9u);
    const auto* data = static_cast<const uint8_t*>(GlobalLock(block));
    EXPECT_EQ(Bytes(data, data + 9), (Bytes{5, 0, 0, 0, 1, 2, 3, 4, 5}));
    GlobalUnlock(block);
    GlobalFree(block);
}

// A count near 2^32 once wrapped the block size to a few bytes that the count's bytes
// were then copied into; counts beyond what the file holds must fail before allocating.
TEST(RecordStreamReading, GlobalBlockCountBeyondTheFileIsRefused) {
    // Adding the four count bytes in 32 bits would turn the first two counts into sizes of 1 and
    // 3. The third does not wrap but asks for 256 MB, and the last is just one more than the two
    // bytes present.
    for (uint32_t count : {0xFFFFFFFDu, 0xFFFFFFFFu, 0x10000000u, 3u}) {
        ByteFile file(RecordBytes().Plain(0x007F, BodyBytes().U32(count).U8(1).U8(2)));
        RecordStream stream(nullptr, FALSE);
        uint16_t length = 0;
        stream.ReadNextRecord(file, length);
        // GlobalFree releases the block if the read should return one after all, so a failing test
        // does not leak.
        EXPECT_EQ(FileFailureCause([&] { GlobalFree(stream.ReadGlobalBlock(file)); }), FileCauseEndOfFile)
            << count;
    }
}

TEST(RecordStreamReading, PrinterSetupOfAnotherEnvironmentIsSkipped) {
    CSSBook* book = NewReadyBook();
    CSSSheet* sheet = book->GetSheet(0);
    // The first word of the body names the environment. With 1 the remaining 200 bytes are passed
    // over, and with 0 they go on to the sheet's settings.
    ByteFile file(RecordBytes()
                      .Plain(0x004D, BodyBytes().U16(1).Fill(200, 7))
                      .Plain(0x004D, BodyBytes().U16(0).Fill(3)));
    RecordStream stream(book, FALSE);
    uint16_t length = 0;
    stream.ReadNextRecord(file, length);
    stream.ReadPrinterSetup(sheet);
    EXPECT_EQ(sheet->GetPrintSettings().GetDevMode(), nullptr);
    // Three bytes are no device mode: the settings refuse it and nothing is kept.
    stream.ReadNextRecord(file, length);
    stream.ReadPrinterSetup(sheet);
    EXPECT_EQ(sheet->GetPrintSettings().GetDevMode(), nullptr);
    delete book;
}

TEST(RecordStreamWriting, PlainRecordIsOneWriteOfHeaderAndBody) {
    ByteFile file;
    RecordStream stream(nullptr, FALSE);
    // Appends collect in the stream's own body, and the file sees nothing until
    // WriteCurrentRecord. That is how the header can carry the final length and go out in the same
    // write.
    stream.BeginRecord(0x0203);
    stream.WriteU16(1);
    stream.WriteU16(2);
    stream.WriteU16(15);
    stream.WriteDouble(-1.5);
    stream.WriteCurrentRecord(file);
    EXPECT_EQ(file.WriteCount(), 1u);
    EXPECT_EQ(file.GetBytes(),
              RecordBytes().Plain(0x0203, BodyBytes().U16(1).U16(2).U16(15).F64(-1.5)).Get());
}

TEST(RecordStreamWriting, CompactHeadersRoundTrip) {
    struct Case {
        uint16_t type;
        size_t bodySize;
        Bytes header;
    };
    // A body of 255 bytes already needs the long form, because a length byte of 255 is the marker
    // for it. For 2080, or 0x0820, the two bytes are 0x20 0x08.
    const Case cases[] = {
        {0x000A, 0, {0x0A}},
        {0x0809, 4, {0x09}},
        {0x0204, 254, {0x04, 254}},
        {0x0204, 255, {0x04, 255, 0xFF, 0x00}},
        {0x0204, 2080, {0x04, 255, 0x20, 0x08}},
        {0x0044, 1, {0x44, 1}},
    };
    for (const Case& c : cases) {
        ByteFile file;
        RecordStream writer(nullptr, TRUE);
        writer.BeginRecord(c.type);
        // The temporary vector lives until the end of this statement, so the pointer is valid for
        // the whole call.
        writer.WriteBytes(Body(c.bodySize).data(), c.bodySize);
        writer.WriteCurrentRecord(file);
        Bytes expected = c.header;
        expected.insert(expected.end(), c.bodySize, 0x5A);
        EXPECT_EQ(file.GetBytes(), expected) << std::hex << c.type << " " << c.bodySize;

        // Reading the bytes back checks that both directions use the same table of types and fixed
        // lengths.
        ByteFile readBack(file.GetBytes());
        RecordStream reader(nullptr, TRUE);
        uint16_t length = 0;
        EXPECT_EQ(reader.ReadNextRecord(readBack, length), c.type);
        EXPECT_EQ(length, c.bodySize);
    }
}

TEST(RecordStreamWriting, RecordsACompactHeaderCannotCarryAreRefused) {
    struct Case {
        uint16_t type;
        size_t bodySize;
    };
    // A compact header stores only the low byte of the type and no length for fixed records. A
    // type or size that the reader could not restore from that must be refused.
    const Case cases[] = {
        {0x0205, 8},  // BOOLERR's plain type: its low byte is BLANK's
        {0x1234, 2},  // unlisted with a high byte
        {0x0203, 13}, // NUMBER is fixed at 14 bytes
        {0x0809, 8},  // the compact BOF has four
    };
    for (const Case& c : cases) {
        ByteFile file;
        RecordStream stream(nullptr, TRUE);
        stream.BeginRecord(c.type);
        stream.WriteBytes(Body(c.bodySize).data(), c.bodySize);
        EXPECT_NE(FileFailureCause([&] { stream.WriteCurrentRecord(file); }), -1) << std::hex << c.type;
        // The refusal has to come before the first byte goes out, or the file would be left with a
        // partial record.
        EXPECT_TRUE(file.GetBytes().empty());
    }
}

TEST(RecordStreamWriting, AppendsStopAtTheBody) {
    RecordStream stream(nullptr, FALSE);
    stream.BeginRecord(0x0204);
    // The 2078 bytes and the word fill the body exactly, so a single further byte is too many. The
    // refused appends leave the written count at 2080.
    stream.WriteBytes(Body(2078).data(), 2078);
    stream.WriteU16(1);
    EXPECT_NE(FileFailureCause([&] { stream.WriteU8(1); }), -1);
    EXPECT_NE(FileFailureCause([&] { stream.WriteDouble(1); }), -1);
    EXPECT_EQ(stream.Written(), 2080u);
}

TEST(RecordStreamWriting, ShortStringsAreCutOnACharacterBoundary) {
    const std::string longText(300, 'x');
    RecordStream stream(nullptr, FALSE);
    stream.BeginRecord(0x0085);
    stream.WriteShortString(longText.c_str());
    // The count includes the length byte, so the default limit of 255 characters gives 256 and a
    // limit of 254 gives 255. A null string is written as the zero length byte alone.
    EXPECT_EQ(stream.Written(), 256u);
    stream.BeginRecord(0x0017);
    stream.WriteShortString(longText.c_str(), 254);
    EXPECT_EQ(stream.Written(), 255u);
    stream.BeginRecord(0x0085);
    stream.WriteShortString(nullptr);
    EXPECT_EQ(stream.Written(), 1u);
}

// Half a double-byte character at the cut would end the text with a lead byte that
// swallows whatever the reader meets next.
TEST(RecordStreamWriting, ShortStringsKeepDoubleByteCharactersWhole) {
    // The pair 0x82 0xA0 is one character only in code page 932. Under another code page the cut
    // would fall elsewhere.
    if (GetACP() != 932)
        GTEST_SKIP() << "needs code page 932";
    // The text is 256 bytes long, so a cut at 255 would keep just the lead byte. The whole
    // character is dropped and 254 bytes remain.
    const std::string text = std::string(254, 'a') + "\x82\xA0";
    RecordStream stream(nullptr, FALSE);
    stream.BeginRecord(0x0085);
    stream.WriteShortString(text.c_str());
    EXPECT_EQ(stream.Written(), 1u + 254);
    stream.BeginRecord(0x0085);
    // Starting one byte later leaves 253 letters and the two-byte character, exactly 255.
    stream.WriteShortString(text.c_str() + 1);
    EXPECT_EQ(stream.Written(), 1u + 255) << "a character that ends at 255 bytes fits";
}

TEST(RecordStreamWriting, BytesContinuedSplitIntoFullContinueRecords) {
    ByteFile file;
    RecordStream stream(nullptr, FALSE);
    stream.BeginRecord(0x007F);
    const Bytes data = Body(5000);
    // The 5000 bytes split into 2080, 2080 and 840. The full records go to the file during the
    // call, and the rest waits in the stream for WriteCurrentRecord.
    stream.WriteBytesContinued(file, data.data(), data.size());
    EXPECT_EQ(stream.Written(), 840u) << "the caller writes the last record";
    stream.WriteCurrentRecord(file);

    ByteFile readBack(file.GetBytes());
    RecordStream reader(nullptr, FALSE);
    uint16_t length = 0;
    const struct {
        uint32_t type;
        uint16_t length;
    } expected[] = {{0x007F, 2080}, {kRecordContinue, 2080}, {kRecordContinue, 840}};
    for (const auto& record : expected) {
        EXPECT_EQ(reader.ReadNextRecord(readBack, length), record.type);
        EXPECT_EQ(length, record.length);
    }
}

TEST(RecordStreamWriting, GlobalBlockReadsBackAsWritten) {
    // The block is a four-byte count followed by 3000 bytes. That is more than one body holds, so
    // both writing and reading have to cross into a CONTINUE record.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 3004);
    auto* data = static_cast<uint8_t*>(GlobalLock(block));
    const uint32_t count = 3000;
    std::memcpy(data, &count, 4);
    // The pattern repeats only every 256 bytes, so bytes lost or repeated at the record boundary
    // would show in the comparison.
    for (uint32_t i = 0; i < count; ++i)
        data[4 + i] = static_cast<uint8_t>(i * 7);
    GlobalUnlock(block);

    ByteFile file;
    RecordStream writer(nullptr, FALSE);
    writer.BeginRecord(0x007F);
    writer.WriteGlobalBlock(file, block);
    writer.WriteCurrentRecord(file);

    ByteFile readBack(file.GetBytes());
    RecordStream reader(nullptr, FALSE);
    uint16_t length = 0;
    reader.ReadNextRecord(readBack, length);
    HGLOBAL copy = reader.ReadGlobalBlock(readBack);
    ASSERT_EQ(GlobalSize(copy), 3004u);
    // Writing left the original block with the caller, so it can be compared here. Each lock is
    // matched by an unlock before its block is freed.
    EXPECT_EQ(std::memcmp(GlobalLock(copy), GlobalLock(block), 3004), 0);
    GlobalUnlock(copy);
    GlobalUnlock(block);
    GlobalFree(copy);
    GlobalFree(block);
}

TEST(RecordStreamColours, Excel5Numbering) {
    RecordStream stream(nullptr, FALSE);
    // The second argument is the answer for numbers that name no colour. 74 and 127 lose 64 and
    // give 10 and 63, while 66 would give 2, which is refused just as 5 is.
    const struct {
        int file;
        int expected;
    } fromFile[] = {{74, 10}, {5, 99},  {0x7FFF, 99}, {0, 0},   {1, 1},
                    {8, 8},   {63, 63}, {64, 0},      {66, 99}, {127, 63}};
    for (const auto& c : fromFile)
        EXPECT_EQ(stream.ColorFromFile(c.file, 99), c.expected) << c.file;
    // Colour 3 gives way to a second argument of 64 but stands against 8, while 12 stands even
    // against 64.
    EXPECT_EQ(stream.ColorToFile(3, 64), 64);
    EXPECT_EQ(stream.ColorToFile(3, 8), 3);
    EXPECT_EQ(stream.ColorToFile(12, 64), 12);
    // A colour that is not set is written as 0 whatever its number. When it is set, the fixed
    // colour 1 goes out as 64.
    EXPECT_EQ(stream.ColorToFileIfSet(FALSE, 12), 0);
    EXPECT_EQ(stream.ColorToFileIfSet(TRUE, 1), 64);
}

TEST(RecordStreamColours, Excel4Numbering) {
    CSSBook* book = NewReadyBook();
    book->EnsurePalette();
    Excel4RecordStream stream(book);
    EXPECT_FALSE(stream.IsExcel5());
    // Palette entries run from 8 to 23, and the numbers just outside, 7 and 24, return the
    // caller's default.
    EXPECT_EQ(stream.ColorFromFile(8, 99), 8);
    EXPECT_EQ(stream.ColorFromFile(23, 99), 23);
    EXPECT_EQ(stream.ColorFromFile(7, 99), 99);
    EXPECT_EQ(stream.ColorFromFile(24, 99), 99);
    // Fixed colours go as the automatic colour 0x18, white as palette entry 9; both
    // read back as they were written.
    EXPECT_EQ(stream.ColorToFile(3, 64), 0x18);
    // 0x18 is 24, the number refused above, so the 0 returned here is the default passed in.
    EXPECT_EQ(stream.ColorFromFile(0x18, 0), 0);
    EXPECT_EQ(stream.ColorToFile(1, 0x7FFF), 9);
    EXPECT_EQ(stream.ColorToFile(1, 64), 9);
    EXPECT_EQ(stream.ColorToFile(0, 0x7FFF), 0x7FFF);
    // Only 64 is translated to 0x18. A second argument of 65 is passed through as it is.
    EXPECT_EQ(stream.ColorToFile(3, 65), 65);
    // Colour 40 has no entry of its own in this range, and which of the 16 is chosen depends on
    // the palette, so only the bounds are checked.
    const int nearest = stream.ColorToFile(40, 8);
    EXPECT_GE(nearest, 8);
    EXPECT_LT(nearest, 24);
    delete book;
}

} // namespace
