// Keeping a result for the mail.
#include "challenge/result_mail.h"

#include <stdexcept>
#include <string>

#include "interbbs/durable_file.h"

namespace challenge {

// Creates the outbox folder when needed and writes the result's text there under its id; a folder
// that cannot be made or is a symbolic link throws before anything is written.
void OutboxResultMail::Send(const ChallengeResult& result) {
  const std::filesystem::path outbox = gameDir_ / kResultOutbox;
  std::error_code error;
  std::filesystem::create_directory(outbox, error);
  if (error || std::filesystem::is_symlink(outbox)) {
    throw std::runtime_error(outbox.string() + ": cannot be used as the results' outbox");
  }
  interbbs::WriteFileWhole(outbox / (std::to_string(result.id) + ".RES"), EncodeResult(result));
}

}  // namespace challenge
