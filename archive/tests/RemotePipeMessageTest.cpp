/*
 * Pins the pipe message's layout byte by byte: four magic bytes, a command byte, then a four-byte
 * value or an eight-byte date from byte five, with the untouched rest zero. Requests are built and
 * read back, and the reply check is shown to need both the magic and the reply command.
 */
#include "archive/RemotePipeMessage.h"
#include "platform/win/OleDateTime.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Widened to int so that a mismatch prints as numbers; from + count must stay within the message.
std::vector<int> Bytes(const RemotePipeMessage& m, size_t from, size_t count)
{
    return std::vector<int>(m.bytes.begin() + from, m.bytes.begin() + from + count);
}

} // namespace

TEST(RemotePipeMessageTest, RequestsAreLaidOutByteForByte)
{
    RemotePipeMessage set = RemotePipeMessage::Request(COUNTER_CMD_SET);
    set.SetValue(-5);
    // -5 is 0xFFFFFFFB in 32 bits, stored low byte first: FB FF FF FF.
    EXPECT_EQ(Bytes(set, 0, 24),
              (std::vector<int>{0x56, 0x52, 0x41, 0x54, 2, 0xFB, 0xFF, 0xFF, 0xFF, 0, 0, 0,
                                0,    0,    0,    0,    0, 0,    0,    0,    0,    0, 0, 0}));
    EXPECT_EQ(set.Value(), -5);

    RemotePipeMessage take = RemotePipeMessage::Request(COUNTER_CMD_TAKE);
    take.SetValue(10000);
    // 10000 is 0x2710, so 10 27 00 00 follows the command byte.
    EXPECT_EQ(Bytes(take, 4, 5), (std::vector<int>{1, 0x10, 0x27, 0, 0}));
}

TEST(RemotePipeMessageTest, DateAndTimeTakeEightBytesFromByteFive)
{
    RemotePipeMessage m = RemotePipeMessage::Request(COUNTER_CMD_TIME);
    const COleDateTime when(2003, 3, 5, 14, 7, 9);
    m.SetDateTime(when.m_dt);
    // The day count 37685.588... as a double, low byte first.
    EXPECT_EQ(Bytes(m, 5, 8), (std::vector<int>{0xe0, 0x9b, 0x57, 0xd3, 0xb2, 0x66, 0xe2, 0x40}));
    EXPECT_EQ(m.DateTime(), when.m_dt);
    EXPECT_EQ(Bytes(m, 13, 11), std::vector<int>(11, 0));
}

TEST(RemotePipeMessageTest, OnlyTheMagicWithTheReplyByteIsAReply)
{
    RemotePipeMessage m = RemotePipeMessage::Request(COUNTER_CMD_GET);
    EXPECT_TRUE(m.HasMagic());
    EXPECT_FALSE(m.IsReply());
    m.SetCommand(PIPE_REPLY);
    EXPECT_TRUE(m.IsReply());
    m.bytes[3] = 'X';
    EXPECT_FALSE(m.HasMagic());
    EXPECT_FALSE(m.IsReply());
}
