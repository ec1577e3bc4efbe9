#include "sha256.h"

#include <gtest/gtest.h>

#include <string>

// Published test vectors: the empty message, one block, a message whose padding spills into a
// second block, and a long message fed in uneven pieces across block boundaries.
TEST(Sha256Test, MatchesPublishedVectors) {
    struct Vector {
        std::string message;
        const char* digest;
    };
    const Vector vectors[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const Vector& v : vectors) {
        EXPECT_EQ(Sha256Hex(v.message.data(), v.message.size()), v.digest) << '"' << v.message << '"';
    }
}

TEST(Sha256Test, PiecewiseFeedingGivesTheDigestOfTheWhole) {
    const std::string million(1000000, 'a');
    Sha256 hash;
    Sha256Begin(&hash);
    size_t offset = 0;
    for (size_t piece = 1; offset < million.size(); piece = piece * 7 % 997 + 1) {
        const size_t take = std::min(piece, million.size() - offset);
        Sha256Add(&hash, million.data() + offset, take);
        offset += take;
    }
    EXPECT_EQ(Sha256Finish(&hash), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}
