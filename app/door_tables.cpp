// The door's 37 messages and 18 settings, filled from the call texts and the
// colour texts. Colours are empty for a caller without ANSI, so the same
// entries then carry no escape sequences.
#include "app/door_tables.h"

namespace app {

// Builds the texts and numbers that DoorInit is given, plus the colour sequences that go into
// them. The colours are plain strings joined into the messages when the table is built, so a later
// change to the call texts or colours does not reach a finished table. Both tables are addressed
// by number from 1, so an entry's position is its meaning and must not shift. No state is kept
// between calls.
Colours AnsiColours() {
  Colours c;
  c.reset = "\x1b[0m";
  c.bold = "\x1b[1m";
  c.blink = "\x1b[5m";
  c.black = "\x1b[30m";
  c.red = "\x1b[31m";
  c.green = "\x1b[32m";
  c.yellow = "\x1b[33m";
  c.blue = "\x1b[34m";
  c.magenta = "\x1b[35m";
  c.cyan = "\x1b[36m";
  c.white = "\x1b[37m";
  c.onBlack = "\x1b[40m";
  c.onGreen = "\x1b[42m";
  c.onBlue = "\x1b[44m";
  c.onWhite = "\x1b[47m";
  return c;
}

door::MessageTable BuildMessageTable(const CallTexts& call,
                                     const Colours& c) {
  const std::string crlf = "\r\n";
  const std::string ff = "\f";
  door::MessageTable m;
  m[1] = crlf + crlf + c.reset + c.bold + c.green + "Sysop Chat Mode Entered...";
  // The blank after \xFE is needed: a hex escape runs on through every hex digit, and the E of ESC
  // would be taken into it.
  m[2] = c.yellow + "\xFE ESC to End Chat Mode" + crlf;
  m[3] = crlf + c.green + "Hello " + call.callerName + ", this is the Sysop." + crlf;
  m[4] = c.cyan;
  m[5] = c.magenta;
  m[6] = c.green + crlf + crlf + "Sysop Chat Mode Ended." + crlf;
  m[7] = c.red + crlf + crlf + "**** Warning - User inactivity timeout in 30 seconds.";
  m[8] = c.red + crlf + "**** User inactivity timeout, Hanging Up..." + c.reset;
  m[9] = "ERROR: ";
  m[10] = c.reset + ff + "Press S to Stop or P to Pause" + crlf;
  m[11] = c.reset + ff + "Press P to Pause" + crlf;
  m[12] = "P";
  m[13] = "S";
  m[14] = " Hanging Up...";
  m[15] = "No Carrier, Communication Lost.";
  m[16] = crlf + crlf + "Data file not found." + crlf;
  m[17] = "  Returning to BBS...";
  m[18] = "Exceeded  ";
  m[19] = c.red + crlf + crlf + "**** Time Limit Exceeded. Call Back Tomorrow ****" +
          crlf + crlf;
  m[20] = c.bold + c.green + "More " + c.yellow + "Y" + c.green + "/" + c.yellow +
          "N" + c.green + " ? ";
  m[21] = "Y";
  m[22] = "N";
  // Twelve backspaces move the cursor left without printing anything.
  m[23] = c.reset + std::string(12, '\b');
  m[24] = "Needs a Revision 5 Fossil Communication Driver to Operate.";
  m[25] = "Paused   ";
  m[26] = crlf + c.red + "The Sysop has shelled to DOS...";
  m[27] = c.reset + "DOS Shell Function:" + crlf + crlf + "Type <EXIT> to Return to DOOR";
  m[28] = c.bold + c.green + ff + "The Sysop has Returned from DOS, Thanks for Waiting!";
  m[29] = c.red + crlf + "**** Warning: Less than 2 minutes remaining this call." + crlf;
  // From here to entry 35 the call texts go in bare, without colour or line end. The name also
  // stands inside entry 3, so both take whatever form the caller of this function passed.
  m[30] = call.callerName;
  m[31] = call.callerCity;
  m[32] = call.baudText;
  m[33] = call.commPortText;
  m[34] = call.ansiFlag;
  m[35] = call.minutesLeftText;
  m[36] = "Local Mode";
  m[37] = " min. ";
  return m;
}

door::SettingsTable BuildSettingsTable() {
  door::SettingsTable s;
  // Element 0 is a filler that lets the index equal the setting's number; element 8, for instance,
  // works out as 16 + 11 = 27.
  const int16_t values[19] = {0,  55, 15, 120, 18, 72,  24, 1,  1 * 16 + 11, 1,
                              0,  5,  1,  120, 1,  0,   0,  1,  42};
  // Runs from 1 to 18, so the filler is not copied. A further setting needs the array size and
  // this bound raised together.
  for (int i = 1; i <= 18; ++i) s[i] = values[i];
  return s;
}

}  // namespace app
