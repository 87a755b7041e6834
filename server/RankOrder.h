// The ranked rows of one ranking key in ranking order (score descending, then who reached it
// first), with subtree sizes so a row's rank is found in O(log n). Not thread-safe: the stores
// guard it.
#pragma once

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <cstdint>
#include <functional>
#include <tuple>
#include <unordered_map>

namespace server {

class RankOrder {
public:
    /// Puts `uid` at (score, seq), moving it when it was ranked already.
    void Put(int64_t uid, int64_t score, int64_t seq) {
        Remove(uid);
        Entry e{-score, seq, uid};
        tree_.insert(e);
        byUid_[uid] = e;
    }
    void Remove(int64_t uid) {
        if (auto it = byUid_.find(uid); it != byUid_.end()) {
            tree_.erase(it->second);
            byUid_.erase(it);
        }
    }
    /// 1 for the best row; -1 when `uid` is not ranked.
    int64_t RankOf(int64_t uid) const {
        auto it = byUid_.find(uid);
        if (it == byUid_.end()) return -1;
        return static_cast<int64_t>(tree_.order_of_key(it->second)) + 1;
    }
    size_t Size() const { return byUid_.size(); }

private:
    struct Entry {
        int64_t negScore;
        int64_t seq;
        int64_t uid;
        bool operator<(const Entry& o) const { return std::tie(negScore, seq, uid) < std::tie(o.negScore, o.seq, o.uid); }
    };
    using Tree = __gnu_pbds::tree<Entry, __gnu_pbds::null_type, std::less<Entry>, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;
    Tree tree_;
    std::unordered_map<int64_t, Entry> byUid_;
};

}  // namespace server
