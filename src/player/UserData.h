// The player's own record (kind User): progress, counters, daily allowances and login days.
#pragma once

#include <cstdint>
#include <string>

struct UserData {
    static constexpr int32_t FIRST_EPISODE = 80001;

    int32_t uid = 0;             // the server's user id
    int32_t ver = 0;             // client version number, written at every save of this record
    std::string nickName;        // "플레이어" + uid for a new player
    int32_t profileId = 1;       // hero shown as the profile picture
    int32_t uLv = 0;             // carried, not used
    int64_t bp = 0;              // battle power of the owned heroes, recomputed at every save
    int64_t coin = 0;            // copied from the live balance at every save
    int64_t jewel = 0;           // copied from the live balance at every save
    int32_t accSpawn = 0;        // soldiers bought so far
    std::string cTime;           // creation date and time as text; written once
    int64_t lstRestT = 0;        // NowSeconds when the application went to the background; 0 = none
    int64_t rwdRestT = 0;        // seconds away from the game, at most three days
    int64_t lstLogin = 0;        // day number of the last counted login
    int64_t accLogin = 0;        // counted login days
    int64_t nextNChestT = 0;     // NowSeconds from which the next free normal chest opens
    int32_t episode = FIRST_EPISODE;
    int32_t elv = 0;             // current level; 0 until the first game starts
    int32_t bestlv = 1;          // best level reached
    int32_t soMaxLv = 1;         // highest soldier level ever made
    int64_t dailyTime = 0;       // reset at each day change
    int32_t contCnt = 0;         // continues used in the current level
    int32_t spawn = 0;           // spawn counter of the spawn price
    int32_t kill = 0;            // kill counter of the monster reward
    int32_t tuto = 0;            // 1 once the first game has started
    bool nickChanaged = false;   // the nickname has been changed once
    int32_t chestCount = 10;     // free normal chests left today
    int32_t eliteCount = 10;     // elite soldier purchases left today
    int32_t spawnId = 1;         // soldier level the create button spawns
    bool evloginRewared = false; // today's event-login reward taken
    int32_t eventLogin = 0;      // counted event-login days

    /// A new player's record for the server-assigned id, created at `createdAt` (date-time text).
    static UserData CreateNew(int32_t userId, std::string createdAt) {
        UserData user;
        user.uid = userId;
        user.nickName = "플레이어" + std::to_string(userId);
        user.cTime = std::move(createdAt);
        return user;
    }

    /// The repairs a loaded record gets: a profile picture of 0 becomes 1, an episode of 0 the first.
    void ApplyLoadRules() {
        if (profileId == 0) profileId = 1;
        if (episode == 0) episode = FIRST_EPISODE;
    }

    template <class V>
    void Reflect(V& v) {
        v.Field("uid", uid);
        v.Field("ver", ver);
        v.Field("nickName", nickName);
        v.Field("profileId", profileId);
        v.Field("uLv", uLv);
        v.Field("bp", bp);
        v.Field("coin", coin);
        v.Field("jewel", jewel);
        v.Field("accSpawn", accSpawn);
        v.Field("cTime", cTime);
        v.Field("lstRestT", lstRestT);
        v.Field("rwdRestT", rwdRestT);
        v.Field("lstLogin", lstLogin);
        v.Field("accLogin", accLogin);
        v.Field("nextNChestT", nextNChestT);
        v.Field("episode", episode);
        v.Field("elv", elv);
        v.Field("bestlv", bestlv);
        v.Field("soMaxLv", soMaxLv);
        v.Field("dailyTime", dailyTime);
        v.Field("contCnt", contCnt);
        v.Field("spawn", spawn);
        v.Field("kill", kill);
        v.Field("tuto", tuto);
        v.Field("nickChanaged", nickChanaged);
        v.Field("chestCount", chestCount);
        v.Field("eliteCount", eliteCount);
        v.Field("spawnId", spawnId);
        v.Field("evloginRewared", evloginRewared);
        v.Field("eventLogin", eventLogin);
    }
};
