// The song store on a database server (see server_store.h): the record manager's operations as
// keyset queries over the folded keys and the insertion number, with every value bound.
#include "server/server_store.h"

#include <algorithm>
#include <cstring>

#include "recman/collation.h"
#include "recman/recman_ops.h"
#include "recman/recman_status.h"
#include "server/odbc_connection.h"
#include "server/schema.h"

namespace srv {
namespace {

constexpr uint32_t kMilestoneStep = 512;
// Milestones found past the one a position needs, so that scrolling on finds them.
constexpr size_t kMilestonesAhead = 8;
// Up to this many filter matches are placed one by one from the milestones.
constexpr size_t kFewMatches = 300;
constexpr size_t kReadAllSlice = 2000;
// Rows a bulk read fetches per driver call.
constexpr size_t kBlockRows = 512;
// PlaceFew's answer when there are more.
constexpr int32_t kMany = -1;

// The big-endian 64-bit numbers of int8send, one after another.
std::vector<int64_t> Int8s(const std::string& bytes) {
  std::vector<int64_t> out(bytes.size() / 8);
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  for (size_t i = 0; i < out.size(); ++i, b += 8) {
    uint64_t v = 0;
    for (int j = 0; j < 8; ++j) v = v << 8 | b[j];
    out[i] = int64_t(v);
  }
  return out;
}

uint32_t Get32(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void Put32(uint8_t* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = uint8_t(v >> (8 * i));
}

// Reads to the end of the last statement's rows, so the next statement starts clean.
void Drain(OdbcConnection* db) {
  int32_t s;
  while (db->Fetch(&s)) {
  }
}

// "?,?,...,?" for n values.
std::string Marks(size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += i ? ",?" : "?";
  return out;
}

// The values of a row in SongColumnList's order.
void AddRow(const SongLayout& layout, const SongRow& row, Params* p) {
  for (size_t i = 0; i < layout.columns.size(); ++i) {
    if (layout.columns[i].kind == FieldKind::kInt32)
      p->Int(row.numbers[i]);
    else
      p->Text(row.texts[i]);
  }
  p->Bytes(row.rest);
  for (const std::string& key : row.keys) p->Bytes(key);
  p->Text(row.search);
}

// The columns a read asks for: the song's columns and rest, then the folded keys when the
// handle's place is taken from them (never the search text, which only the filter reads).
std::string ReadColumnList(const SongLayout& layout, bool withKeys) {
  std::string s;
  for (const FieldColumn& c : layout.columns) s += c.name + ", ";
  s += "rest";
  for (size_t k = 1; withKeys && k <= layout.keys.size(); ++k) s += ", key" + std::to_string(k);
  return s;
}

// The current row of a "SELECT seq, version, <ReadColumnList with keys>" into row.
void TakeRow(OdbcConnection* db, const SongLayout& layout, int64_t* seq,
             int32_t* version, SongRow* row) {
  size_t n = layout.columns.size();
  *seq = db->IntAt(1);
  *version = int32_t(db->IntAt(2));
  row->texts.assign(n, std::string());
  row->numbers.assign(n, 0);
  int col = 3;
  for (size_t i = 0; i < n; ++i, ++col) {
    if (layout.columns[i].kind == FieldKind::kInt32)
      row->numbers[i] = int32_t(db->IntAt(col));
    else
      row->texts[i] = db->TextAt(col);
  }
  row->rest = db->BytesAt(col++);
  row->keys.resize(layout.keys.size());
  for (std::string& key : row->keys) key = db->BytesAt(col++);
}

// A LIKE pattern finding `folded` anywhere: LIKE's own characters escaped with "\\".
std::string Containing(const std::string& folded) {
  std::string pattern = "%";
  for (char f : folded) {
    if (f == '%' || f == '_' || f == '\\') pattern += '\\';
    pattern += f;
  }
  return pattern + '%';
}

// The filter's condition on a song's search text (the four folded keys, a line each) for
// `text` as typed, and its values. The text is looked for as typed in every key; the ISRC is
// kept without the dashes it is shown with, so a text with dashes is also looked for without
// them in the last line, and a text of dashes alone is in every code that is not blank.
void MatchCondition(const std::string& text, std::string* where, Params* values) {
  std::string folded, code;
  for (char c : text) {
    const char f = char(rm::FoldByte(uint8_t(c)));
    folded += f;
    if (f != '-') code += f;
  }
  *where = "(search LIKE ?";
  values->Text(Containing(folded));
  if (code.size() != folded.size()) {
    if (code.empty()) {
      *where += " OR split_part(search, E'\\n', 4) ~ '[^ ]'";
    } else {
      *where += " OR search LIKE ?";
      values->Text("%\n%\n%\n" + Containing(code));
    }
  }
  *where += ")";
}

}  // namespace

struct ServerStore::Handle {
  bool writable = false;
  int keyPath = 0;               // 0-based
  bool hasPos = false;           // a place in the orders (kept when the song is deleted)
  bool hasCurrent = false;       // a current song for Update, Delete and Get Position
  int64_t seq = 0;               // the current song's insertion number
  int32_t version = 0;           // its version when read or written
  std::vector<std::string> pos;  // its folded keys, per key
};

ServerStore::ServerStore(ConnectionSettings settings, SongLayout layout)
    : settings_(std::move(settings)),
      layout_(std::move(layout)),
      db_(std::make_unique<OdbcConnection>()),
      columns_(SongColumnList(layout_)),
      keyedColumns_(ReadColumnList(layout_, true)),
      recordColumns_(ReadColumnList(layout_, false)) {}

ServerStore::~ServerStore() = default;

int32_t ServerStore::Connect() {
  std::string problem = LayoutProblem(layout_);
  if (!problem.empty()) {
    reason_ = "Bad song layout: " + problem;
    return store::kServerError;
  }
  inBatch_ = false;
  Changed();
  int32_t s = db_->Connect(settings_);
  if (s) return Fail(s);
  // A statement waiting on another user's lock gives up after a few seconds (kServerBusy).
  if ((s = db_->RunText("SET lock_timeout = '5s'")) != 0) return Fail(s);
  // Every statement planned for its values: a plan made for unknown values may scan a whole
  // table where the values given would walk a few index entries.
  if ((s = db_->RunText("SET plan_cache_mode = force_custom_plan")) != 0) return Fail(s);
  std::string why;
  if ((s = EnsureSchema(db_.get(), layout_, &why)) != 0) {
    reason_ = WithoutSecret(why, settings_.password);
    db_->Disconnect();
    return s;
  }
  return 0;
}

void ServerStore::Disconnect() {
  db_->Disconnect();
  inBatch_ = false;
}

std::string ServerStore::LastReason() const { return reason_; }

int32_t ServerStore::Fail(int32_t status) {
  reason_ = db_->reason();
  if (inBatch_ && status != 0) {  // the server dropped the transaction: so does the batch
    if (db_->connected()) {
      db_->EndTransaction(false);
      db_->SetAutoCommit(true);
    }
    inBatch_ = false;
    Changed();
  }
  return status;
}

void ServerStore::Changed() {
  count_ = -1;
  milestones_.clear();
  numberings_.clear();
}

void ServerStore::Refresh() { Changed(); }

ServerStore::Handle* ServerStore::Find(int handle) {
  auto it = handles_.find(handle);
  return it == handles_.end() ? nullptr : it->second.get();
}

int ServerStore::Open(int mode) {
  if (mode != rm::kModeReadWrite && mode != rm::kModeReadOnly) return -rm::kBadOpenMode;
  if (!db_->connected()) {
    int32_t s = Connect();
    if (s) return -s;
  }
  auto h = std::make_unique<Handle>();
  h->writable = mode == rm::kModeReadWrite;
  int n = nextHandle_++;
  handles_[n] = std::move(h);
  return n;
}

void ServerStore::Close(int handle) { handles_.erase(handle); }

int32_t ServerStore::CountRows(const std::string& sql, Params& p, int64_t* n) {
  int32_t s = db_->Run(sql, p);
  if (s == 0 && !db_->Fetch(&s) && s == 0) s = store::kServerError;
  if (s) return Fail(s);
  *n = db_->IntAt(1);
  Drain(db_.get());
  return 0;
}

int32_t ServerStore::CachedCount(int64_t* n) {
  if (count_ < 0) {
    Params none;
    int32_t s = CountRows("SELECT count(*) FROM songs", none, &count_);
    if (s) {
      count_ = -1;
      return s;
    }
  }
  *n = count_;
  return 0;
}

int32_t ServerStore::Count(int handle) {
  if (!Find(handle)) return -rm::kBadHandle;
  if (!db_->connected() && Connect() != 0) return -store::kConnectionLost;
  int64_t n;
  int32_t s = CachedCount(&n);
  if (s) return -s;
  return int32_t(std::min<int64_t>(n, INT32_MAX));
}

int32_t ServerStore::SetKeyPath(int handle, int32_t key) {
  Handle* h = Find(handle);
  if (!h) return rm::kBadHandle;
  if (key < 1 || key > int32_t(layout_.keys.size())) return rm::kBadKeyNumber;
  h->keyPath = key - 1;
  return rm::kOk;
}

int32_t ServerStore::BeginBatch(int handle) {
  Handle* h = Find(handle);
  if (!h) return rm::kBadHandle;
  if (!h->writable) return rm::kReadOnlyHandle;
  if (inBatch_) return rm::kBatchActive;
  if (!db_->connected()) {
    int32_t s = Connect();
    if (s) return s;
  }
  int32_t s = db_->SetAutoCommit(false);
  if (s) return Fail(s);
  inBatch_ = true;
  return rm::kOk;
}

int32_t ServerStore::CommitBatch(int handle) {
  if (!Find(handle)) return rm::kBadHandle;
  if (!inBatch_) return rm::kBatchActive;
  int32_t s = db_->EndTransaction(true);
  if (s) return Fail(s);
  inBatch_ = false;
  s = db_->SetAutoCommit(true);
  return s ? Fail(s) : rm::kOk;
}

int32_t ServerStore::AbortBatch(int handle) {
  if (!Find(handle)) return rm::kBadHandle;
  if (!inBatch_) return rm::kOk;
  inBatch_ = false;
  Changed();
  int32_t s = db_->EndTransaction(false);
  if (s == 0) s = db_->SetAutoCommit(true);
  return s ? Fail(s) : rm::kOk;
}

std::string ServerStore::SelectSql(const std::string& where, const std::string& order) const {
  return "SELECT seq, version, " + keyedColumns_ + " FROM songs" +
         (where.empty() ? "" : " WHERE " + where) + " ORDER BY " + order + " LIMIT 1";
}

// Runs a read of one song; on a row, decodes it into rec and makes it the handle's current song.
int32_t ServerStore::Read(Handle* h, int k, const std::string& sql, Params& p, void* rec) {
  int32_t s = db_->Run(sql, p);
  if (s) return Fail(s);
  if (!db_->Fetch(&s)) return s ? Fail(s) : rm::kEndOfFile;
  SongRow row;
  int64_t seq;
  int32_t version;
  TakeRow(db_.get(), layout_, &seq, &version, &row);
  Drain(db_.get());
  DecodeSong(layout_, row, static_cast<uint8_t*>(rec));
  h->seq = seq;
  h->version = version;
  h->pos = std::move(row.keys);
  h->hasPos = h->hasCurrent = true;
  h->keyPath = k;
  return rm::kOk;
}

int32_t ServerStore::ReadMany(int handle, int32_t op, int32_t keyNumber, void* records,
                              int32_t recordLength, uint64_t* numbers, int32_t* count) {
  const int32_t wanted = *count;
  *count = 0;
  if (numbers) return rm::kBadOperation;
  Handle* h = Find(handle);
  if (!h) return rm::kBadHandle;
  const bool step = op == rm::kGetNext || op == rm::kGetPrev;
  if (!step && op != rm::kGetFirst && op != rm::kGetLast) return rm::kBadOperation;
  if (step && keyNumber == 0) keyNumber = h->keyPath + 1;
  if (keyNumber < 1 || keyNumber > int32_t(layout_.keys.size())) return rm::kBadKeyNumber;
  if (wanted <= 0) return rm::kOk;
  if (!records) return rm::kBadRecordBuffer;
  if (recordLength < 0) return rm::kBadRecordLength;
  if (step && !h->hasPos) return rm::kNoCurrentRecord;
  if (!db_->connected()) {
    int32_t s = Connect();
    if (s) return s;
  }
  const int k = keyNumber - 1;
  const std::string kc = "key" + std::to_string(keyNumber);
  const bool forward = op == rm::kGetFirst || op == rm::kGetNext;
  const std::string up = kc + ", seq", down = kc + " DESC, seq DESC";
  Params p;
  std::string where;
  if (step) {
    where = " WHERE (" + up + (forward ? ") > (?, ?)" : ") < (?, ?)");
    p.Bytes(h->pos[size_t(k)]);
    p.Int(h->seq);
  }
  p.Int(wanted);
  std::vector<uint8_t> song(layout_.recordLength);
  const size_t slot = size_t(recordLength);
  const size_t part = std::min(slot, song.size());
  auto* out = static_cast<uint8_t*>(records);
  // The folded keys are not read: only the last song's are needed, for the handle's place, and
  // they are the ones its record gives (the program stores them so).
  int64_t seq = 0;
  int32_t version = 0;
  int32_t s = ReadRows("SELECT seq, version, " + recordColumns_ + " FROM songs" + where +
                           " ORDER BY " + (forward ? up : down) + " LIMIT ?",
                       p, [&](int64_t rowSeq, int32_t rowVersion, const SongRow& row) {
                         seq = rowSeq;
                         version = rowVersion;
                         DecodeSong(layout_, row, song.data());
                         uint8_t* to = out + size_t(*count) * slot;
                         std::memcpy(to, song.data(), part);
                         std::memset(to + part, 0, slot - part);
                         ++*count;
                         return true;
                       });
  if (s) return s;
  if (*count > 0) {
    h->seq = seq;
    h->version = version;
    h->pos.resize(layout_.keys.size());
    for (size_t key = 0; key < h->pos.size(); ++key)
      h->pos[key] = FoldedKey(layout_, key, song.data());
    h->hasPos = h->hasCurrent = true;
    h->keyPath = k;
  }
  return *count < wanted ? rm::kEndOfFile : rm::kOk;
}

int32_t ServerStore::Position(int32_t op, Handle* h, void* rec, int32_t recLen, const void* key,
                              int32_t keyLen, int32_t keyNo) {
  bool step = op == rm::kGetNext || op == rm::kGetPrev || op == rm::kGetPosition;
  if (step && keyNo == 0) keyNo = h->keyPath + 1;
  if (keyNo < 1 || keyNo > int32_t(layout_.keys.size())) return rm::kBadKeyNumber;
  int k = keyNo - 1;
  if (!rec) return rm::kBadRecordBuffer;
  if (recLen < 0) return rm::kBadRecordLength;
  if (op == rm::kGetPosition) return Ordinal(h, k, static_cast<uint8_t*>(rec), recLen);
  const std::string kc = "key" + std::to_string(keyNo);
  const std::string up = kc + ", seq", down = kc + " DESC, seq DESC";
  // The song is read into a copy of the handle and a buffer of its own, and handed over only
  // when it is the answer and fits, as the song file leaves its handle on a refused read.
  std::vector<uint8_t> song(layout_.recordLength);
  Handle probe = *h;
  Params p;
  int32_t s;
  switch (op) {
    case rm::kGetEqual:
    case rm::kGetGreaterOrEqual:
    case rm::kGetLessThan: {
      if (keyLen < 0 || uint32_t(keyLen) > layout_.keys[size_t(k)].length)
        return rm::kBadKeyLength;
      if (!key && keyLen > 0) return rm::kBadKeyBuffer;
      std::string target =
          FoldedSearchValue(layout_, size_t(k), static_cast<const uint8_t*>(key), size_t(keyLen));
      p.Bytes(target);
      if (op == rm::kGetLessThan) {
        s = Read(&probe, k, SelectSql(kc + " < ?", down), p, song.data());
      } else {
        s = Read(&probe, k, SelectSql(kc + " >= ?", up), p, song.data());
        if (op == rm::kGetEqual && (s == rm::kEndOfFile ||
                                    (s == rm::kOk && probe.pos[size_t(k)] != target)))
          return rm::kKeyNotFound;
      }
      break;
    }
    case rm::kGetFirst: s = Read(&probe, k, SelectSql("", up), p, song.data()); break;
    case rm::kGetLast: s = Read(&probe, k, SelectSql("", down), p, song.data()); break;
    case rm::kGetByPosition: {
      if (keyLen != 4) return rm::kBadKeyLength;
      if (!key) return rm::kBadKeyBuffer;
      s = ByPosition(&probe, k, Get32(key), song.data());
      break;
    }
    case rm::kGetNext:
    case rm::kGetPrev:
      if (!h->hasPos) return rm::kNoCurrentRecord;
      p.Bytes(h->pos[size_t(k)]);
      p.Int(h->seq);
      s = Read(&probe, k,
               op == rm::kGetNext ? SelectSql("(" + up + ") > (?, ?)", up)
                                  : SelectSql("(" + up + ") < (?, ?)", down),
               p, song.data());
      break;
    default: return rm::kBadOperation;
  }
  if (s != rm::kOk) return s;
  if (uint32_t(recLen) < layout_.recordLength) return rm::kBadRecordLength;
  std::memcpy(rec, song.data(), song.size());
  *h = std::move(probe);
  return rm::kOk;
}

// Makes key k's milestones from one end reach `want` (or that end's whole order): a walk of
// the key's index from the last milestone known on that side, numbering only the entries
// passed. The list opens, and positions near either end are found, without a pass over the
// whole order; a position far from both ends costs the walk to it once.
int32_t ServerStore::ExtendMilestones(int k, bool fromEnd, size_t want) {
  OrderMilestones& o = milestones_[k];
  std::vector<Milestone>& list = fromEnd ? o.back : o.front;
  bool& whole = fromEnd ? o.backWhole : o.frontWhole;
  if (whole || list.size() >= want) return 0;
  int64_t n = 0;
  int32_t s = CachedCount(&n);
  if (s) return s;
  const std::string kc = "key" + std::to_string(k + 1);
  const std::string order = fromEnd ? " DESC, seq DESC" : ", seq";
  const size_t more = want - list.size();
  // From the order's end the first entry is a milestone; after a known one, every 512th next.
  const bool first = list.empty();
  Params p;
  std::string where;
  if (!first) {
    where = " WHERE (" + kc + ", seq) " + (fromEnd ? "<" : ">") + " (?, ?)";
    p.Bytes(list.back().key);
    p.Int(list.back().seq);
  }
  p.Int(int64_t(more) * kMilestoneStep - (first ? kMilestoneStep - 1 : 0));
  p.Int(kMilestoneStep);
  p.Int(first ? 0 : kMilestoneStep - 1);
  s = db_->Run("SELECT key, seq FROM (SELECT key, seq, row_number() OVER (ORDER BY key" + order +
                   ") - 1 AS rn FROM (SELECT " + kc + " AS key, seq FROM songs" + where +
                   " ORDER BY " + kc + order + " LIMIT ?) w) t WHERE rn % ? = ? ORDER BY rn",
               p);
  if (s) return Fail(s);
  const int64_t base = first ? (fromEnd ? n - 1 : 0) : list.back().ordinal;
  const int64_t step = fromEnd ? -int64_t(kMilestoneStep) : int64_t(kMilestoneStep);
  size_t got = 0;
  while (db_->Fetch(&s)) {
    Milestone m;
    m.key = db_->BytesAt(1);
    m.seq = db_->IntAt(2);
    m.ordinal = base + step * int64_t(first ? got : got + 1);
    list.push_back(std::move(m));
    ++got;
  }
  if (s) return Fail(s);
  if (got < more) whole = true;
  return 0;
}

bool ServerStore::Numbering::Place(int64_t seq, uint32_t* place) const {
  if (!pairs.empty()) {
    auto at = std::lower_bound(pairs.begin(), pairs.end(), std::make_pair(seq, uint32_t(0)));
    if (at == pairs.end() || at->first != seq) return false;
    *place = at->second;
    return true;
  }
  if (seq < first || uint64_t(seq - first) >= table.size()) return false;
  *place = table[size_t(seq - first)];
  return *place != UINT32_MAX;
}

int32_t ServerStore::Numbered(int k, Numbering** out) {
  auto it = numberings_.find(k);
  if (it == numberings_.end()) {
    // One row: every insertion number in the order, read along the key's index alone (the
    // aggregate takes the rows in the order the subquery gives them), sent as one value.
    std::string kc = "key" + std::to_string(k + 1);
    Params none;
    int32_t s = db_->Run(
        "SELECT string_agg(s, ''::bytea) FROM (SELECT int8send(seq) AS s FROM "
        "songs ORDER BY " +
            kc + ", seq) t",
        none);
    if (s) return Fail(s);
    std::string all;
    if (db_->Fetch(&s)) all = db_->BytesAt(1);
    Drain(db_.get());
    if (s) return Fail(s);
    const std::vector<int64_t> seqs = Int8s(all);
    Numbering places;
    if (!seqs.empty()) {
      const auto [low, high] = std::minmax_element(seqs.begin(), seqs.end());
      places.first = *low;
      const uint64_t span = uint64_t(*high - *low) + 1;
      if (span <= 4 * uint64_t(seqs.size()) + 65536) {
        places.table.assign(size_t(span), UINT32_MAX);
        for (size_t i = 0; i < seqs.size(); ++i) places.table[size_t(seqs[i] - *low)] = uint32_t(i);
      } else {
        places.pairs.resize(seqs.size());
        for (size_t i = 0; i < seqs.size(); ++i) places.pairs[i] = {seqs[i], uint32_t(i)};
        std::sort(places.pairs.begin(), places.pairs.end());
      }
    }
    it = numberings_.emplace(k, std::move(places)).first;
  }
  *out = &it->second;
  return 0;
}

int32_t ServerStore::ByPosition(Handle* h, int k, uint32_t ordinal, void* rec) {
  int64_t n;
  int32_t s = CachedCount(&n);
  if (s) return s;
  if (ordinal >= n) return rm::kEndOfFile;
  // The milestone at or after the position from the front, or at or before it from the end;
  // the nearer end's milestones are extended to it when neither has it yet (a few more, so
  // that scrolling on does not ask again at once).
  const size_t i = ordinal / kMilestoneStep;
  const size_t j = size_t(n - 1 - ordinal) / kMilestoneStep;
  OrderMilestones& o = milestones_[k];
  if (i >= o.front.size() && j >= o.back.size()) {
    const bool fromEnd = n - 1 - ordinal < ordinal;
    if ((s = ExtendMilestones(k, fromEnd, (fromEnd ? j : i) + 1 + kMilestonesAhead)) != 0)
      return s;
  }
  const bool fromEnd = i >= o.front.size();
  if (fromEnd && j >= o.back.size()) return rm::kEndOfFile;  // fewer songs than counted
  const Milestone& m = fromEnd ? o.back[j] : o.front[i];
  std::string kc = "key" + std::to_string(k + 1);
  Params p;
  p.Bytes(m.key);
  p.Int(m.seq);
  p.Int(fromEnd ? m.ordinal - ordinal : ordinal - m.ordinal);
  // The steps from the milestone walk the key's index alone; only the song found is read.
  return Read(h, k,
              "SELECT seq, version, " + keyedColumns_ +
                  " FROM songs WHERE seq = (SELECT seq FROM songs WHERE (" + kc + ", seq) " +
                  (fromEnd ? "<= (?, ?) ORDER BY " + kc + " DESC, seq DESC"
                           : ">= (?, ?) ORDER BY " + kc + ", seq") +
                  " LIMIT 1 OFFSET ?) ORDER BY seq LIMIT 1",
              p, rec);
}

int32_t ServerStore::Ordinal(Handle* h, int k, uint8_t* out, int32_t outLen) {
  if (outLen < 4) return rm::kBadRecordLength;
  if (!h->hasCurrent) return rm::kNoCurrentRecord;
  std::string kc = "key" + std::to_string(k + 1);
  Params p;
  p.Int(h->seq);
  int32_t s = db_->Run("SELECT " + kc + " FROM songs WHERE seq = ?", p);
  if (s) return Fail(s);
  if (!db_->Fetch(&s)) {
    if (s) return Fail(s);
    h->hasCurrent = false;
    return rm::kNoCurrentRecord;
  }
  std::string key = db_->BytesAt(1);
  Drain(db_.get());
  uint32_t ordinal = 0;
  if ((s = PlaceOf(k, key, h->seq, &ordinal)) != 0) return s;
  Put32(out, ordinal);
  return rm::kOk;
}

// The ordinal in key k's order of the song with folded key `key` and insertion number `seq`:
// counted from the nearest milestone before it (from the front) or after it (from the end).
// Until one side's milestones pass the song, both sides are extended in turn, each walk
// twice the last and none past the other side's, so the cost follows the song's distance
// from the nearer end and is at most one pass over the order.
int32_t ServerStore::PlaceOf(int k, const std::string& key, int64_t seq, uint32_t* ordinal) {
  const auto at = std::make_pair(key, seq);
  auto place = [](const Milestone& m) { return std::make_pair(m.key, m.seq); };
  OrderMilestones& o = milestones_[k];
  size_t step = 2 * kMilestonesAhead;
  int32_t s;
  for (int turn = 0;; ++turn) {
    if (!o.front.empty() && (o.frontWhole || at < place(o.front.back()))) {
      auto after = std::upper_bound(o.front.begin(), o.front.end(), at,
                                    [&](const auto& v, const Milestone& m) { return v < place(m); });
      if (after == o.front.begin()) return store::kServerError;  // before the first song
      int64_t between = 0;
      if ((s = CountFrom(k, *std::prev(after), false, key, seq, &between)) != 0) return s;
      *ordinal = uint32_t(std::clamp<int64_t>(std::prev(after)->ordinal + between, 0, UINT32_MAX));
      return 0;
    }
    if (!o.back.empty() && (o.backWhole || at >= place(o.back.back()))) {
      // The back list runs downwards: the last of its milestones at or after the song.
      auto past = std::partition_point(o.back.begin(), o.back.end(),
                                       [&](const Milestone& m) { return place(m) >= at; });
      if (past == o.back.begin()) return store::kServerError;  // after the last song
      int64_t between = 0;
      if ((s = CountFrom(k, *std::prev(past), true, key, seq, &between)) != 0) return s;
      *ordinal = uint32_t(std::clamp<int64_t>(std::prev(past)->ordinal - between, 0, UINT32_MAX));
      return 0;
    }
    if (o.frontWhole && o.backWhole) return store::kServerError;
    const bool fromEnd = turn % 2 == 1;
    const std::vector<Milestone>& list = fromEnd ? o.back : o.front;
    size_t more = step;
    if (!o.front.empty() && !o.back.empty())  // no further than where the other side is
      more = std::min<size_t>(
          more, size_t(std::max<int64_t>(o.back.back().ordinal - o.front.back().ordinal, 0)) /
                        kMilestoneStep + 1);
    if ((s = ExtendMilestones(k, fromEnd, list.size() + more)) != 0) return s;
    if (fromEnd) step *= 2;
  }
}

// The number of songs strictly between milestone m and the song (key, seq) in key k's order,
// m's side of it counted (from the front: m up to the song; from the end: after the song up
// to m).
int32_t ServerStore::CountFrom(int k, const Milestone& m, bool fromEnd, const std::string& key,
                               int64_t seq, int64_t* between) {
  const std::string kc = "key" + std::to_string(k + 1);
  const std::string toward = fromEnd ? "<=" : ">=", beyond = fromEnd ? ">" : "<";
  Params q;
  q.Bytes(m.key);
  q.Int(m.seq);
  // Counted along the key's index from the milestone with a bound, so the plan is an ordered
  // walk of a few hundred entries whatever the planner guesses about the range (the plain
  // count measured 180 ms a position in the title order at a million songs, under 6 ms in the
  // others). Other users' inserts can stretch the gap past the bound; then the plain count
  // answers.
  const int64_t bound = int64_t(kMilestoneStep) * 8;
  q.Int(bound);
  q.Bytes(key);
  q.Int(seq);
  int32_t s = CountRows("SELECT count(*) FROM (SELECT " + kc + " AS key, seq FROM songs WHERE (" +
                            kc + ", seq) " + toward + " (?, ?) ORDER BY " + kc +
                            (fromEnd ? " DESC, seq DESC" : ", seq") +
                            " LIMIT ?) t WHERE (key, seq) " + beyond + " (?, ?)",
                        q, between);
  if (s == 0 && *between == bound) {
    Params all;
    all.Bytes(m.key);
    all.Int(m.seq);
    all.Bytes(key);
    all.Int(seq);
    s = CountRows("SELECT count(*) FROM songs WHERE (" + kc + ", seq) " + toward + " (?, ?) AND (" +
                      kc + ", seq) " + beyond + " (?, ?)",
                  all, between);
  }
  return s;
}

int32_t ServerStore::Write(int32_t op, Handle* h, const uint8_t* rec, int32_t recLen) {
  if (!h->writable) return rm::kReadOnlyHandle;
  Params p;
  int32_t s;
  if (op == rm::kDelete) {
    if (!h->hasCurrent) return rm::kNoCurrentRecord;
    p.Int(h->seq);
    if ((s = db_->Run("DELETE FROM songs WHERE seq = ?", p)) != 0) return WriteFailed(s);
    int64_t gone = db_->RowsTouched();
    h->hasCurrent = false;
    Changed();
    return gone == 0 ? rm::kNoCurrentRecord : rm::kOk;
  }
  if (!rec) return rm::kBadRecordBuffer;
  if (recLen != int32_t(layout_.recordLength)) return rm::kBadRecordLength;
  if (op == rm::kUpdate && !h->hasCurrent) return rm::kNoCurrentRecord;
  SongRow row;
  EncodeSong(layout_, rec, &row);
  AddRow(layout_, row, &p);
  std::string marks = Marks(p.size());
  if (op == rm::kInsert) {
    s = db_->Run("INSERT INTO songs (" + columns_ + ") VALUES (" + marks + ") RETURNING seq, version",
                 p);
  } else {
    p.Int(h->seq);
    std::string where = " WHERE seq = ?";
    if (versionCheck_) {
      p.Int(h->version);
      where += " AND version = ?";
    }
    s = db_->Run("UPDATE songs SET (" + columns_ + ") = (" + marks +
                     "), version = version + 1" + where + " RETURNING seq, version",
                 p);
  }
  if (s) return WriteFailed(s);
  Changed();
  // An UPDATE that touched no row gives no rows to fetch (the driver has no cursor for it).
  if (db_->RowsTouched() == 0) return UpdateRefused(h);
  if (!db_->Fetch(&s)) return Fail(s ? s : store::kServerError);
  h->seq = db_->IntAt(1);
  h->version = int32_t(db_->IntAt(2));
  Drain(db_.get());
  h->pos = std::move(row.keys);
  h->hasPos = h->hasCurrent = true;
  return rm::kOk;
}

// A write that waited on another user's lock of the song until the lock timeout says so: the
// server's own words name only the lock.
int32_t ServerStore::WriteFailed(int32_t status) {
  status = Fail(status);
  if (status == store::kServerBusy)
    reason_ = "The server gave up waiting: another user is saving or deleting this song (" +
              reason_ + ")";
  return status;
}

// An update that touched no row: the song was deleted, or (checking versions) saved by another
// user since this handle had it.
int32_t ServerStore::UpdateRefused(Handle* h) {
  Params p;
  p.Int(h->seq);
  int32_t s = db_->Run("SELECT version FROM songs WHERE seq = ?", p);
  if (s) return Fail(s);
  bool exists = db_->Fetch(&s);
  if (s) return Fail(s);
  Drain(db_.get());
  if (exists) return store::kSongChanged;
  h->hasCurrent = false;
  return versionCheck_ ? store::kSongDeleted : rm::kNoCurrentRecord;
}

int32_t ServerStore::ReadCurrent(int handle, void* record, int32_t recordLength) {
  Handle* h = Find(handle);
  if (!h) return rm::kBadHandle;
  if (!record) return rm::kBadRecordBuffer;
  if (recordLength != int32_t(layout_.recordLength)) return rm::kBadRecordLength;
  if (!h->hasPos) return rm::kNoCurrentRecord;
  if (!db_->connected()) {
    int32_t s = Connect();
    if (s) return s;
  }
  Params p;
  p.Int(h->seq);
  Handle probe = *h;
  int32_t s = Read(&probe, h->keyPath, SelectSql("seq = ?", "seq"), p, record);
  if (s == rm::kEndOfFile) {
    h->hasCurrent = false;
    return store::kSongDeleted;
  }
  if (s == rm::kOk) *h = std::move(probe);
  return s;
}

int32_t ServerStore::Serialized(int handle, const std::string& lockName,
                                const std::function<int32_t()>& work, int attempts) {
  int32_t s = rm::kOk;
  if (!Find(handle)) return rm::kBadHandle;
  if (inBatch_) return rm::kBatchActive;
  if (!db_->connected() && (s = Connect()) != 0) return s;
  // A lock of the session, taken before the batch and given back after it: the driver may run
  // the first SELECT of a transaction outside it, which would end a transaction's lock at once.
  Params name;
  name.Text(lockName);
  for (int attempt = 0; attempt < attempts; ++attempt) {
    s = db_->Run("SELECT pg_advisory_lock(hashtext(?))", name);
    if (s) {
      s = Fail(s);
    } else {
      Drain(db_.get());
      Changed();  // what others stored before the lock counts
      s = BeginBatch(handle);
      if (s == rm::kOk) s = work();
      if (s == rm::kOk) s = CommitBatch(handle);
      if (s != rm::kOk && inBatch_) AbortBatch(handle);
      if (db_->connected()) {
        int32_t u = db_->Run("SELECT pg_advisory_unlock(hashtext(?))", name);
        if (u == 0) Drain(db_.get());
      }
    }
    if (s != store::kServerBusy) return s;
  }
  reason_ = "The server stayed busy with other users' work on \"" + lockName + "\" (" +
            reason_ + ")";
  return s;
}

int32_t ServerStore::LastChange(int64_t* change) {
  if (!db_->connected()) {
    int32_t s = Connect();
    if (s) return s;
  }
  Params none;
  return CountRows("SELECT coalesce(max(change), 0) FROM song_changes", none, change);
}

int32_t ServerStore::ReadSharedSettings(SettingList* values) {
  values->clear();
  if (!db_->connected()) {
    int32_t s = Connect();
    if (s) return s;
  }
  Params none;
  int32_t s = db_->Run("SELECT name, value FROM catalogue_settings ORDER BY name", none);
  if (s) return Fail(s);
  while (db_->Fetch(&s)) {
    std::string name = db_->TextAt(1);
    values->emplace_back(std::move(name), db_->TextAt(2));
  }
  return s ? Fail(s) : 0;
}

int32_t ServerStore::WriteSharedSettings(const SettingList& values, bool onlyIfNone) {
  if (values.empty()) return 0;
  if (!db_->connected()) {
    int32_t s = Connect();
    if (s) return s;
  }
  // One statement, so the values arrive together or not at all. Two programs seeding an empty
  // catalogue at once insert the same names in the same order: the second waits on the first's
  // row and then stores nothing.
  Params p;
  std::string rows;
  for (const auto& [name, value] : values) {
    rows += rows.empty() ? "(?, ?)" : ", (?, ?)";
    p.Text(name);
    p.Text(value);
  }
  std::string sql = "INSERT INTO catalogue_settings (name, value) SELECT v.name, v.value FROM "
                    "(VALUES " + rows + ") AS v(name, value)";
  sql += onlyIfNone ? " WHERE NOT EXISTS (SELECT 1 FROM catalogue_settings) "
                      "ON CONFLICT (name) DO NOTHING"
                    : " ON CONFLICT (name) DO UPDATE SET value = EXCLUDED.value";
  int32_t s = db_->Run(sql, p);
  return s ? Fail(s) : 0;
}

int32_t ServerStore::Op(int32_t op, int handle, void* record, int32_t recordLength,
                        const void* key, int32_t keyLength, int32_t keyNumber) {
  Handle* h = Find(handle);
  if (!h) return rm::kBadHandle;
  if (!db_->connected()) {  // lost earlier: this action connects again
    int32_t s = Connect();
    if (s) return s;
  }
  switch (op) {
    case rm::kInsert:
    case rm::kUpdate:
    case rm::kDelete:
      return Write(op, h, static_cast<const uint8_t*>(record), recordLength);
    case rm::kGetEqual:
    case rm::kGetNext:
    case rm::kGetPrev:
    case rm::kGetGreaterOrEqual:
    case rm::kGetLessThan:
    case rm::kGetFirst:
    case rm::kGetLast:
    case rm::kGetPosition:
    case rm::kGetByPosition:
      return Position(op, h, record, recordLength, key, keyLength, keyNumber);
    default: return rm::kBadOperation;
  }
}

int32_t ServerStore::PlaceFew(int k, const std::string& where, const Params& match,
                              std::vector<uint32_t>* positions) {
  std::string kc = "key" + std::to_string(k + 1);
  Params few = match;
  few.Int(kFewMatches + 1);
  int32_t s = db_->Run(
      "SELECT " + kc + ", seq FROM songs WHERE " + where + " ORDER BY " + kc + ", seq LIMIT ?",
      few);
  if (s) return Fail(s);
  std::vector<std::pair<std::string, int64_t>> matches;
  while (db_->Fetch(&s)) {
    std::string key = db_->BytesAt(1);
    matches.push_back({std::move(key), db_->IntAt(2)});
  }
  if (s) return Fail(s);
  if (matches.size() > kFewMatches) return kMany;
  for (const auto& [key, seq] : matches) {
    uint32_t ordinal;
    if ((s = PlaceOf(k, key, seq, &ordinal)) != 0) return s;
    positions->push_back(ordinal);
  }
  return 0;
}

int32_t ServerStore::FindContaining(int32_t keyNumber, const std::string& text,
                                    std::vector<uint32_t>* positions) {
  positions->clear();
  if (keyNumber < 1 || keyNumber > int32_t(layout_.keys.size())) return rm::kBadKeyNumber;
  if (!db_->connected()) {
    int32_t s = Connect();
    if (s) return s;
  }
  std::string where;
  Params match;
  MatchCondition(text, &where, &match);
  // Few matches are placed from the milestones, each by a short count; many by the order's
  // numbering, and any once the numbering was read (the next keystroke of a filter).
  int32_t s = 0;
  if (numberings_.count(keyNumber - 1) == 0 &&
      (s = PlaceFew(keyNumber - 1, where, match, positions)) != kMany)
    return s;
  // The matches' insertion numbers in one value, placed by the order's numbering.
  Numbering* places;
  if ((s = Numbered(keyNumber - 1, &places)) != 0) return s;
  // A common text's matches are a pass over the whole table, which the server's parallel
  // workers share when the plan is costed for them (0.35 s against 1 s for 130,490 of a
  // million songs); the session's other statements keep the usual costs.
  std::string found;
  if ((s = db_->RunText("SET parallel_setup_cost = 0")) == 0 &&
      (s = db_->RunText("SET parallel_tuple_cost = 0.001")) == 0 &&
      (s = db_->Run("SELECT string_agg(int8send(seq), ''::bytea) FROM songs WHERE " + where,
                    match)) == 0) {
    if (db_->Fetch(&s)) found = db_->BytesAt(1);
    Drain(db_.get());
  }
  if (s == 0) s = db_->RunText("RESET parallel_setup_cost");
  if (s == 0) s = db_->RunText("RESET parallel_tuple_cost");
  if (s) return Fail(s);
  // A song another user added since the numbering was read is shown at the next refresh.
  uint32_t place;
  for (int64_t seq : Int8s(found))
    if (places->Place(seq, &place)) positions->push_back(place);
  std::sort(positions->begin(), positions->end());
  return 0;
}

int32_t ServerStore::InsertMany(const uint8_t* records, size_t count) {
  if (!db_->connected()) {
    int32_t s = Connect();
    if (s) return s;
  }
  const size_t perRow = layout_.columns.size() + layout_.keys.size() + 2;
  // The driver's client library takes at most 30,000 bytes of parameter types (4 each) in one
  // statement's description, so a statement carries at most 7,000 values.
  const size_t rowsPerStatement = std::max<size_t>(1, 7000 / perRow);
  std::string one = "(";
  one += Marks(perRow);
  one += ')';
  SongRow row;
  Params p;
  Changed();
  // The same insert of many rows is planned once: planning thousands of values again for
  // every statement costs more than storing them.
  int32_t s = db_->RunText("SET plan_cache_mode = auto");
  for (size_t done = 0; s == 0 && done < count;) {
    size_t n = std::min(rowsPerStatement, count - done);
    p.Clear();
    std::string sql = "INSERT INTO songs (" + columns_ + ") VALUES ";
    for (size_t r = 0; r < n; ++r) {
      if (r) sql += ',';
      sql += one;
      EncodeSong(layout_, records + (done + r) * layout_.recordLength, &row);
      AddRow(layout_, row, &p);
    }
    s = db_->Run(sql, p);
    done += n;
  }
  if (s == 0) s = db_->RunText("SET plan_cache_mode = force_custom_plan");
  return s ? Fail(s) : 0;
}

int32_t ServerStore::BeginBulkLoad() {
  if (!inBatch_) return rm::kBatchActive;
  std::string sql = "DROP INDEX songs_search";
  for (size_t k = 1; k <= layout_.keys.size(); ++k) sql += ", songs_key" + std::to_string(k);
  int32_t s = db_->RunText(sql);
  return s ? Fail(s) : 0;
}

int32_t ServerStore::EndBulkLoad() {
  if (!inBatch_) return rm::kBatchActive;
  int32_t s = db_->RunText("SET LOCAL maintenance_work_mem = '256MB'");
  for (const std::string& sql : IndexStatements(layout_))
    if (s == 0) s = db_->RunText(sql);
  return s ? Fail(s) : 0;
}

int32_t ServerStore::ReadAll(const std::function<bool(const uint8_t* record)>& each) {
  if (!db_->connected()) {
    int32_t s = Connect();
    if (s) return s;
  }
  std::vector<uint8_t> rec(layout_.recordLength);
  int64_t after = 0;
  const std::string sql = "SELECT seq, version, " + recordColumns_ +
                          " FROM songs WHERE seq > ? ORDER BY seq LIMIT " +
                          std::to_string(kReadAllSlice);
  for (;;) {
    Params p;
    p.Int(after);
    size_t got = 0;
    bool stopped = false;
    int32_t s = ReadRows(sql, p, [&](int64_t seq, int32_t, const SongRow& row) {
      after = seq;
      DecodeSong(layout_, row, rec.data());
      ++got;
      stopped = !each(rec.data());
      return !stopped;
    });
    if (s) return s;
    if (stopped || got < kReadAllSlice) return 0;
  }
}

int32_t ServerStore::ReadRows(
    const std::string& sql, Params& p,
    const std::function<bool(int64_t seq, int32_t version, const SongRow& row)>& each) {
  // A text column holds at most its field's characters as the program writes it; room for
  // twice as many wide characters keeps every character the field can take even when another
  // program stored characters that take two, and DecodeSong cuts what is longer anyway. Rest
  // is never longer than a record.
  std::vector<BlockColumn> columns = {{BlockColumn::kInt, 0}, {BlockColumn::kInt, 0}};
  for (const FieldColumn& c : layout_.columns)
    columns.push_back(c.kind == FieldKind::kInt32 ? BlockColumn{BlockColumn::kInt, 0}
                                                  : BlockColumn{BlockColumn::kText, 2 * c.size});
  columns.push_back({BlockColumn::kBytes, layout_.recordLength});
  int32_t s = db_->RunBlock(sql, p, columns, kBlockRows);
  if (s) return Fail(s);
  const size_t n = layout_.columns.size();
  SongRow row;
  row.texts.assign(n, std::string());
  row.numbers.assign(n, 0);
  for (;;) {
    size_t rows = 0;
    if ((s = db_->FetchBlock(&rows)) != 0) return Fail(s);
    if (rows == 0) return 0;
    for (size_t r = 0; r < rows; ++r) {
      int col = 3;
      for (size_t i = 0; i < n; ++i, ++col) {
        if (layout_.columns[i].kind == FieldKind::kInt32)
          row.numbers[i] = int32_t(db_->IntIn(r, col));
        else
          row.texts[i] = db_->TextIn(r, col);
      }
      row.rest = db_->BytesIn(r, col);
      if (!each(db_->IntIn(r, 1), int32_t(db_->IntIn(r, 2)), row)) return 0;
    }
  }
}

}  // namespace srv
