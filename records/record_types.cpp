// Encoding and decoding of the data-file records. Each record's fields are
// listed once, in disk order, in a Fields function that the encoder, the
// decoder and a compile-time size count all walk, so the layout cannot
// drift between reading and writing.
#include "records/record_types.h"

#include <bit>
#include <limits>

namespace records {
namespace {

// Encoder and Decoder bit_cast a float to and from a uint32_t, so a platform with another float
// format must fail here and not write unreadable averages.
static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4,
              "records store reals as 4-byte IEEE singles");

// R deduces as const when encoding and as non-const when decoding, so one list serves both. The
// order of the calls is the disk order: 18 name bytes, 4 for the real and 8 * 2 for the integers
// make 38.
template <class R, class Io>
constexpr void BatterFields(R& r, Io& io) {
  io.Text(r.name);
  io.Real(r.battingAverage);
  io.Int16(r.hitterType);
  io.Int16(r.speed);
  io.Int16(r.singles);
  io.Int16(r.doubles);
  io.Int16(r.triples);
  io.Int16(r.homeRuns);
  io.Int16(r.atBats);
  io.Int16(r.runsBattedIn);
}

// 18 + 4 + 16 * 2 = 54 bytes. reserved32 starts at offset 18 + 7 * 2 = 32 and has to be walked
// like the rest, or every later field would shift by two bytes.
template <class R, class Io>
constexpr void PitcherFields(R& r, Io& io) {
  io.Text(r.name);
  io.Int16(r.wins);
  io.Int16(r.losses);
  io.Int16(r.roleCode);
  io.Int16(r.endurance);
  io.Int16(r.staffCode);
  io.Int16(r.av);
  io.Int16(r.cnt);
  io.Int16(r.reserved32);
  io.Int16(r.inningsPitched);
  io.Int16(r.hitsAllowed);
  io.Int16(r.walksAllowed);
  io.Int16(r.runsAllowed);
  io.Int16(r.strikeouts);
  io.Int16(r.homeRunsAllowed);
  io.Real(r.era);
  io.Int16(r.shutouts);
  io.Int16(r.completeGames);
}

// The number after the 25-byte name starts at odd offset 25, which going byte by byte handles
// without any alignment or struct padding.
template <class R, class Io>
constexpr void UserFields(R& r, Io& io) {
  io.Text(r.userName);
  io.Int32(r.clubBaseRecord);
  io.Int16(r.wins);
  io.Int16(r.losses);
}

// Adds up the widths of the fields, for the size checks below.
struct SizeCounter {
  size_t size = 0;
  template <size_t N>
  constexpr void Text(const FixedText<N>&) { size += N; }
  constexpr void Real(const float&) { size += 4; }
  constexpr void Int16(const int16_t&) { size += 2; }
  constexpr void Int32(const int32_t&) { size += 4; }
};

template <class R, class Fields>
constexpr size_t EncodedSize(Fields fields) {
  R record{};
  SizeCounter counter;
  fields(record, counter);
  return counter.size;
}

// A function template cannot be passed as an argument by itself; these generic lambdas can, and
// auto& keeps the constness of the record.
constexpr auto kBatterFields = [](auto& r, auto& io) { BatterFields(r, io); };
constexpr auto kPitcherFields = [](auto& r, auto& io) { PitcherFields(r, io); };
constexpr auto kUserFields = [](auto& r, auto& io) { UserFields(r, io); };

// A field added, dropped or widened on one side stops the build here. Two swapped fields of equal
// width leave the sum unchanged, so their order has to be checked by eye.
static_assert(EncodedSize<BatterRecord>(kBatterFields) == BatterRecord::kSize);
static_assert(EncodedSize<PitcherRecord>(kPitcherFields) == PitcherRecord::kSize);
static_assert(EncodedSize<UserRecord>(kUserFields) == UserRecord::kSize);

// Writes from pos_ onward without a bounds check; the size assertions above are what keep a full
// walk exactly within Size. The array is borrowed and must outlive the encoder.
template <size_t Size>
class Encoder {
 public:
  explicit Encoder(std::array<uint8_t, Size>& out) : out_(out) {}
  template <size_t N>
  void Text(const FixedText<N>& text) {
    for (char c : text.bytes) out_[pos_++] = static_cast<uint8_t>(c);
  }
  void Real(const float& value) { Unsigned(std::bit_cast<uint32_t>(value), 4); }
  void Int16(const int16_t& value) { Unsigned(static_cast<uint16_t>(value), 2); }
  void Int32(const int32_t& value) { Unsigned(static_cast<uint32_t>(value), 4); }

 private:
  // Lowest byte first, whatever the host's byte order: 300 is 0x012C and goes out as 2C 01. An
  // int16_t of -1 arrives as 0xFFFF and goes out as FF FF.
  void Unsigned(uint32_t value, int width) {
    for (int i = 0; i < width; ++i) out_[pos_++] = static_cast<uint8_t>(value >> (8 * i));
  }
  std::array<uint8_t, Size>& out_;
  size_t pos_ = 0;
};

template <size_t Size>
class Decoder {
 public:
  explicit Decoder(const std::array<uint8_t, Size>& in) : in_(in) {}
  template <size_t N>
  void Text(FixedText<N>& text) {
    for (char& c : text.bytes) c = static_cast<char>(in_[pos_++]);
  }
  void Real(float& value) { value = std::bit_cast<float>(Unsigned(4)); }
  // Narrowing brings the sign back: bytes FF FF give 0xFFFF, stored as -1.
  void Int16(int16_t& value) { value = static_cast<int16_t>(Unsigned(2)); }
  void Int32(int32_t& value) { value = static_cast<int32_t>(Unsigned(4)); }

 private:
  uint32_t Unsigned(int width) {
    uint32_t value = 0;
    // Each byte is widened to unsigned before the shift, so 2C 01 becomes 0x2C | 0x100 = 300.
    for (int i = 0; i < width; ++i) value |= uint32_t{in_[pos_++]} << (8 * i);
    return value;
  }
  const std::array<uint8_t, Size>& in_;
  size_t pos_ = 0;
};

template <class R, class Fields>
typename R::Bytes EncodeWith(const R& record, Fields fields) {
  typename R::Bytes bytes{};
  Encoder<R::kSize> encoder(bytes);
  fields(record, encoder);
  return bytes;
}

// R cannot be deduced from the nested Bytes type, so callers name it. Values are not validated: 38
// zero bytes decode to a batter with a name of zero bytes and zero figures.
template <class R, class Fields>
R DecodeWith(const typename R::Bytes& bytes, Fields fields) {
  R record;
  Decoder<R::kSize> decoder(bytes);
  fields(record, decoder);
  return record;
}

}  // namespace

BatterRecord::Bytes BatterRecord::Encode() const { return EncodeWith(*this, kBatterFields); }
BatterRecord BatterRecord::Decode(const Bytes& bytes) {
  return DecodeWith<BatterRecord>(bytes, kBatterFields);
}

PitcherRecord::Bytes PitcherRecord::Encode() const { return EncodeWith(*this, kPitcherFields); }
PitcherRecord PitcherRecord::Decode(const Bytes& bytes) {
  return DecodeWith<PitcherRecord>(bytes, kPitcherFields);
}

UserRecord::Bytes UserRecord::Encode() const { return EncodeWith(*this, kUserFields); }
UserRecord UserRecord::Decode(const Bytes& bytes) {
  return DecodeWith<UserRecord>(bytes, kUserFields);
}

}  // namespace records
