#pragma once
// The payload of a reply that must be exactly one definite-length block and its CR LF: the
// picture and waveform suites check the line end and that nothing follows it.
#include <gtest/gtest.h>

#include <string>

#include "tests/plugins/scpi/scpi_cmd/scpi_cmd_session.h"

class BlockReplySession : public ScpiCmdSession {
protected:
    std::string block(const std::string& reply) {
        const std::string payload = block_payload(reply);
        EXPECT_EQ(reply.size(), 11 + payload.size() + 2) << "one block and its line end";
        EXPECT_TRUE(reply.size() >= 2 && reply.compare(reply.size() - 2, 2, "\r\n") == 0);
        return payload;
    }
};
