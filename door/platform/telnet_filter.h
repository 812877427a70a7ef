// The telnet protocol between the caller's client and the door, without I/O:
// what the door asks for when the call starts (character mode: the door
// echoes and no go-aheads; binary both ways), the caller's bytes taken out
// of the wire's commands, and the door's text escaped for the wire. Enter
// reaches the door as one CR whether the client sends CR NUL, CR LF or LF.
// Built on libtelnet, which answers the client's option requests.
//
// The door takes part in no sub-negotiation, so the option byte of every
// one the client sends is made meaningless before libtelnet reads it, and
// libtelnet passes them by unparsed. Left to itself it starts inflating
// everything after IAC SB COMPRESS2, agreed or not, and it reads the byte
// after a malformed NEW-ENVIRON as a command: either way keys the caller
// typed would be lost.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

struct telnet_t;
union telnet_event_t;

namespace door::platform {

class TelnetFilter {
 public:
  TelnetFilter();
  ~TelnetFilter();
  TelnetFilter(const TelnetFilter&) = delete;
  TelnetFilter& operator=(const TelnetFilter&) = delete;

  // Appends the door's opening requests to `wire`.
  void Greet(std::string& wire);
  // Takes bytes from the wire: the caller's bytes are appended to `data`,
  // the door's answers to the client's requests to `replies`.
  void Receive(std::span<const unsigned char> bytes, std::string& data,
               std::string& replies);
  // Appends the door's text to `wire` with every 0xFF doubled.
  void Send(std::string_view text, std::string& wire);

 private:
  // Where the peer's byte stream is, read the way libtelnet reads it.
  enum class Scan { kData, kCommand, kNegotiation, kSubOption, kSub, kSubIac };

  static void OnEvent(telnet_t* telnet, telnet_event_t* event, void* self);
  void TakeData(std::string_view bytes);
  // Follows one byte from the peer; a sub-negotiation's option byte is
  // rewritten.
  void ScanByte(unsigned char& byte);
  void ScanCommand(unsigned char byte);
  void ScanSubByte();

  telnet_t* telnet_;
  std::string* data_ = nullptr;
  std::string* wire_ = nullptr;
  bool afterCr_ = false;  // the last byte given to the door was a CR
  Scan scan_ = Scan::kData;
  std::size_t subLength_ = 0;  // bytes libtelnet holds of the sub-negotiation
};

}  // namespace door::platform
