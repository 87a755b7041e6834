/*
 * Picks heroes and chest rewards from lists in which an entry's chance is the number of times it
 * appears. A hero draw has two steps: first the grade, then a hero within it. Opening a chest
 * draws its whole reward list before crediting any of it, so ownership, which doubles a hero's
 * chance, stays fixed during the drawing. Rarities and row weights come from the design tables,
 * ownership from DataManager.
 */
#include "player/HeroDraw.h"

#include <algorithm>

#include "base/Debug.h"
#include "core/NumberUtil.h"
#include "engine/platform/Random.h"
#include "player/HeroProgress.h"
#include "player/SpecLink.h"

namespace {

// The list must not be empty. Indexing relies on Range leaving out its upper bound. The returned
// reference points into the list, so it lives only as long as the list does.
template <class T>
const T& PickOne(const std::vector<T>& list) {
    return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

/// The player's heroes of the grade, owned ones listed twice (a chest's hero candidates).
std::vector<int> ChestCandidates(DataManager& dm, int grade) {
    std::vector<int> ids;
    for (const HeroData& hero : dm.Heroes()) {
        if (hero.Spec() == nullptr || hero.Grade() != grade) continue;
        ids.push_back(hero.id);
        if (hero.have) ids.push_back(hero.id);
    }
    return ids;
}

}  // namespace

RewardType HeroDraw::ChangeToCard(RewardType type) {
    switch (type) {
        case RewardType::HERO_3: return RewardType::CARD_3;
        case RewardType::HERO_4: return RewardType::CARD_4;
        case RewardType::HERO_5: return RewardType::CARD_5;
        default: return type;
    }
}

// The grade list holds 500 entries, or 100 for an elite draw, so changing one count shifts the
// odds of the other grades too.
int HeroDraw::PickHero(bool isElite) {
    std::vector<int> grades;
    if (!isElite) grades.insert(grades.end(), 400, 3);
    grades.insert(grades.end(), 98, 4);
    grades.insert(grades.end(), 2, 5);
    return PickHeroInGrade(PickOne(grades));
}

int HeroDraw::PickHeroInGrade(int pickGrade) {
    DataManager* dm = DataManager::Instance();
    std::vector<int> entries;
    for (const HeroMetaData& meta : player::Tables().Heros()) {
        if (meta.gacha != 1 || meta.grade != pickGrade) continue;
        const HeroData* hero = dm != nullptr ? dm->GetHero(meta.id) : nullptr;
        // Rarity is a weight: 3 puts an unowned hero in the list three times, an owned one six
        // times. Without a DataManager each hero counts as unowned.
        const int times = hero != nullptr && hero->have ? 2 * meta.rarity : meta.rarity;
        entries.insert(entries.end(), static_cast<size_t>(std::max(0, times)), meta.id);
    }
    if (entries.empty()) {
        Debug::LogErrorFormat("PickHeroInGrade: the design data has no gacha hero of grade {0}", pickGrade);
        return 0;
    }
    return PickOne(entries);
}

std::vector<int> HeroDraw::PickRandomHeroes(int count) {
    std::vector<int> ids;
    // An id can repeat, and it is 0 where the drawn grade had no hero.
    for (int i = 0; i < count; ++i) ids.push_back(PickHero(false));
    return ids;
}

std::vector<RewardData> HeroDraw::OpenChest(int id) {
    DataManager* dm = DataManager::Instance();
    const SpecDataTables& tables = player::Tables();
    const ChestMetaData* chest = tables.GetChestMeta(id);
    if (dm == nullptr || chest == nullptr) {
        Debug::LogErrorFormat("OpenChest: Chest {0} is not in the design data", id);
        return {};
    }
    const std::vector<const ChestRewardMetaData*> rows = tables.GetChestRewardMetas(id);
    std::vector<const ChestRewardMetaData*> pool;
    // Repeats each row by its weight: weights 3 and 1 make a pool of four, so the first row comes
    // up 75% of the time. Zero or negative weights leave a row out.
    for (const ChestRewardMetaData* row : rows) pool.insert(pool.end(), static_cast<size_t>(std::max(0, row->weight)), row);

    std::vector<RewardData> rewards;
    auto listed = [&](RewardType type) {
        return std::any_of(rewards.begin(), rewards.end(), [&](const RewardData& r) { return r.reward_type == type; });
    };
    // Skipped draws do not count, so a chest whose remaining rows can add nothing would draw forever.
    auto canGrow = [&] {
        // True while some drawable row can still add a reward. A hero row can do so repeatedly as
        // long as its grade has candidates; another type only until it is listed. A true result
        // also means the pool is not empty, which PickOne needs.
        return std::any_of(rows.begin(), rows.end(), [&](const ChestRewardMetaData* row) {
            if (row->weight <= 0) return false;
            if (IsHeroType(row->reward_type)) return !ChestCandidates(*dm, GetHeroGrade(row->reward_type)).empty();
            return !listed(row->reward_type);
        });
    };
    while (static_cast<int>(rewards.size()) < chest->reward_count) {
        if (!canGrow()) {
            Debug::LogErrorFormat("OpenChest: Chest {0} cannot fill {1} rewards; {2} drawn", id, chest->reward_count,
                                  rewards.size());
            break;
        }
        const ChestRewardMetaData* row = PickOne(pool);
        // Drawn before the type is examined, so even a skipped row may use up a random number.
        // Moving this would change the sequence a replay depends on.
        const int amount =
            row->reward_min == row->reward_max ? row->reward_min : engine::Random::Range(row->reward_min, row->reward_max);
        const RewardType type = row->reward_type;
        if (!IsHeroType(type)) {
            if (listed(type)) continue;
            rewards.emplace_back(type, 0, amount, false, false);
            continue;
        }
        const std::vector<int> candidates = ChestCandidates(*dm, GetHeroGrade(type));
        if (candidates.empty()) continue;
        const int heroId = PickOne(candidates);
        // The hero itself counts as 1; the row's amount applies only when the slot turns into
        // cards for that hero.
        if (NumberUtil::CheckProbability(CHEST_HERO_RATE)) {
            rewards.emplace_back(type, heroId, 1, false, false);
        } else {
            rewards.emplace_back(ChangeToCard(type), heroId, amount, false, true);
        }
    }

    // Grants in list order. If an unowned hero was drawn twice, the first entry makes it owned and
    // is marked new, the second turns into duplicate cards.
    for (RewardData& reward : rewards) {
        if (reward.reward_type == RewardType::COIN) {
            dm->AddCoin(reward.count, CurrencyLocation::CHEST);
        } else if (reward.reward_type == RewardType::JEWEL) {
            dm->AddJewel(reward.count, CurrencyLocation::CHEST);
        } else if (IsCardType(reward.reward_type)) {
            if (HeroData* hero = dm->GetHero(reward.reward_key)) hero->card += static_cast<int32_t>(reward.count);
        } else if (IsHeroType(reward.reward_type)) {
            if (HeroData* hero = dm->GetHero(reward.reward_key)) reward.isNew = HeroProgress::GrantHero(*hero);
        }
    }
    return rewards;
}
