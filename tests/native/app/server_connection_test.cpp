// The program's words for what a server answered, the hex form of the protected password, and
// port texts.
#include "app/core/server_connection.h"

#include <gtest/gtest.h>

#include "recman/recman_status.h"
#include "store/song_store.h"

namespace {

// ServerFailureText takes the status, the server's own reason, the user, the driver name and the
// program's bitness. Each status has its own opening sentence, and a non-empty reason follows
// after two carriage returns.
TEST(ServerConnection, FailureTextSaysWhatHappenedWithTheServersReason) {
  const struct {
    int32_t status;
    const char* begins;
  } kCases[] = {
      {store::kServerUnreachable, "The server could not be reached."},
      {store::kLoginRefused, "The server refused the login of \"anna\": the user name or the "
                             "password is wrong"},
      {store::kConnectionLost, "The connection to the server was lost."},
      {store::kServerBusy, "The server was busy"},
      {store::kNoRights, "The user \"anna\" has no right to use the song catalogue"},
      {store::kServerError, "The server reported an error."},
      {store::kTlsRequired, "The server accepts only encrypted connections: tick \"Encrypted "
                            "connection (TLS)\" in Setup."},
      {store::kTlsUnavailable, "The server offers no encrypted connection, which Setup asks for"},
  };
  for (const auto& c : kCases) {
    const std::string text = app::ServerFailureText(c.status, "FATAL: no way", "anna", "PG", 64);
    // A result of 0 from rfind with start 0 means the text begins with the expected sentence.
    EXPECT_EQ(text.rfind(c.begins, 0), 0u) << text;
    EXPECT_NE(text.find("\r\rThe server said: FATAL: no way"), std::string::npos) << text;
  }
  // With an empty reason, nothing is appended.
  EXPECT_EQ(app::ServerFailureText(store::kServerUnreachable, "", "anna", "PG", 64),
            "The server could not be reached.");
  // A missing driver names the driver and the program's bitness, the part ODBC's own message
  // leaves out.
  const std::string driver =
      app::ServerFailureText(store::kNoDriver, "[unixODBC][Driver Manager]Can't open lib", "anna",
                             "PostgreSQL Unicode", 32);
  EXPECT_NE(driver.find("\"PostgreSQL Unicode\" is not installed for 32-bit programs. This is a "
                        "32-bit program: install the 32-bit PostgreSQL ODBC driver"),
            std::string::npos)
      << driver;
  // The driver manager's text is dropped for a missing driver, unlike the reasons above.
  EXPECT_EQ(driver.find("Can't open lib"), std::string::npos) << driver;
  // The record manager's statuses have messages of their own where they are shown.
  for (int32_t status : {int32_t(rm::kOk), int32_t(rm::kKeyNotFound), int32_t(rm::kEndOfFile)}) {
    // An empty text here tells the caller to show the record manager's own message.
    EXPECT_EQ(app::ServerFailureText(status, "x", "anna", "PG", 64), "") << status;
  }
}

TEST(ServerConnection, HexRoundTripAndRefusals) {
  const std::vector<uint8_t> bytes = {0x00, 0x01, 0x7F, 0x80, 0xAB, 0xFF};
  // ToHex writes upper-case pairs, and FromHex reads either case. An empty text gives an empty
  // vector, not a refusal. Odd lengths, spaces and non-hex letters give no value.
  EXPECT_EQ(app::ToHex(bytes), "00017F80ABFF");
  EXPECT_EQ(app::FromHex("00017f80abFF"), bytes);
  EXPECT_EQ(app::FromHex(""), std::vector<uint8_t>{});
  for (const char* bad : {"0", "0G", "zz", "00 1", "123"}) {
    EXPECT_FALSE(app::FromHex(bad).has_value()) << bad;
  }
}

TEST(ServerConnection, PortTexts) {
  const struct {
    const char* text;
    std::optional<int> port;
  } kCases[] = {
      {"5432", 5432},          {"1", 1},           {"65535", 65535},        {"0", std::nullopt},
      {"65536", std::nullopt}, {"", std::nullopt}, {"54 32", std::nullopt}, {"-1", std::nullopt},
      {"999999", std::nullopt}};
  for (const auto& c : kCases) {
    EXPECT_EQ(app::ParsePort(c.text), c.port) << c.text;
  }
}

}  // namespace
