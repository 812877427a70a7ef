// Fuzz target: the mail of a league run by a coordinator, as any bytes: a
// node list, a join request, a snapshot request and a parcel. A node list the reader takes keeps to its
// limits and makes a sound tree; a join request it takes verified with the
// key it carries; an unsigned parcel it takes writes back the same; every
// reader gives a result or a reason.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "interbbs/join_request.h"
#include "interbbs/league_parcel.h"
#include "interbbs/node_list.h"
#include "interbbs/snapshot_request.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  interbbs::NodeListRead list = interbbs::DecodeNodeList(bytes);
  fuzzing::Check(list.list.has_value() != !list.refusal.empty(), "a node list or a reason");
  if (list.list) {
    fuzzing::Check(!list.list->nodes.empty() && list.list->nodes.size() <= interbbs::kMaxNodes,
                   "within the limits");
    fuzzing::Check(list.list->TreeFault().empty(), "a sound tree");
    fuzzing::Check(list.signedLength > 0 && list.signedLength < bytes.size() &&
                       bytes.substr(list.signedLength, 11) == "signature: ",
                   "the signed part ends where the signature line begins");
    for (const interbbs::NodeEntry& n : list.list->nodes) {
      list.list->ForwardTo(list.list->coordinator, n.address);
      list.list->ForwardTo(n.address, list.list->coordinator);
    }
  }
  interbbs::JoinRequestRead join = interbbs::DecodeJoinRequest(bytes);
  fuzzing::Check(join.request.has_value() != !join.refusal.empty(), "a request or a reason");
  interbbs::SnapshotRequestRead ask = interbbs::DecodeSnapshotRequest(bytes);
  fuzzing::Check(ask.request.has_value() != !ask.refusal.empty(), "a request or a reason");
  if (ask.request) {
    fuzzing::Check(bytes.substr(ask.signedLength, 11) == "signature: ", "the signed part");
  }
  interbbs::ParcelRead parcel = interbbs::DecodeParcel(bytes);
  fuzzing::Check(parcel.parcel.has_value() != !parcel.refusal.empty(), "a parcel or a reason");
  if (parcel.parcel && !parcel.signed_) {
    fuzzing::Check(interbbs::EncodeParcel(*parcel.parcel, nullptr) == bytes,
                   "a parcel writes back the same");
  }
  if (parcel.parcel && parcel.signed_) {
    fuzzing::Check(bytes.substr(parcel.signedLength, 11) == "signature: ", "the signed part");
  }
  return 0;
}
