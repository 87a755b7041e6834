// The board through the real input path: drags injected as touches, ray picking through the
// battle camera, moves, swaps, merges up to heroes, the soldier queue, the aura and the guides.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "battle/InGameTouchManager.h"
#include "engine/ui/Input.h"
#include "player/RecordData.h"

namespace {

using engine::Input;
using engine::TouchPhase;

// Board tests run with no enemy about: the level's single monster is due only 999 seconds in.
// Soldiers are put on tiles directly and then moved by injected touches, so the checks cover
// picking, dropping, the saved board and the frame updates together.
class Board : public BattleFixture {
protected:
    void SetUp() override {
        UseDocument([](ServerSpecData& doc) { SetLevel(doc, 80001, 1, 30101, 1, 999.0f, 1.0f); });
        CreateBattle();
        manager->StartGame();
        Step();
    }
    // Goes through the battle camera, so that the ray cast from the returned point meets the board
    // where the world position lies. The depth is dropped, as a touch has none.
    engine::Vector2 ScreenOf(engine::Vector3 world) const {
        engine::Vector3 p = manager->InGameCamera()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    engine::Vector2 ScreenOfTile(int index) const {
        return ScreenOf(manager->GetTileByIndex(index)->transform()->position());
    }
    /// Presses at `from`, moves to `to` and releases there, one phase per frame.
    void Drag(engine::Vector2 from, engine::Vector2 to) {
        // Each phase gets its own frame, so the press, the move and the release are handled one
        // after the other. One more frame runs after the release before the caller looks at the
        // board.
        Input::InjectTouch(0, TouchPhase::Began, from);
        Step();
        Input::InjectTouch(0, TouchPhase::Moved, to);
        Step();
        Input::InjectTouch(0, TouchPhase::Ended, to);
        Step();
        Step();
    }
    void DragTile(int from, int to) { Drag(ScreenOfTile(from), ScreenOfTile(to)); }
    // Places a soldier at once, without the queue. The id doubles as the grade that merging
    // compares and raises.
    Soldier* Put(int index, int id) { return manager->CreateSoldier(manager->GetTileByIndex(index), id, false); }
    // An empty tile reads as 0, the same value the saved board holds for a tile that was emptied,
    // so both can be checked against one number.
    int IdOn(int index) const {
        Soldier* s = manager->GetTileByIndex(index)->Soldier();
        return s != nullptr ? s->Id() : 0;
    }
    // Gives -1 when the tile has no saved entry. A check for 0 therefore also proves that the
    // entry exists and was cleared, not merely that it is absent.
    int SavedIdOf(int index) const {
        for (const auto& info : dm->SoldierInfo().tileInfo) {
            if (info.index == index) return info.soldierId;
        }
        return -1;
    }
    // Counts heroes standing on the hero tiles. This can be lower than the number owned, since a
    // hero may be granted while the row is full.
    int HeroBodies() const {
        int n = 0;
        for (const auto& t : manager->HeroTiles()) n += t->Hero() != nullptr ? 1 : 0;
        return n;
    }
    void SetUpgrade(UpgradeID id, int lv) { dm->GetUpgrade(static_cast<int>(id))->lv = lv; }
};

TEST_F(Board, MergingTwoEqualSoldiersLeavesOneOfTheNextGradeOnTheTarget) {
    struct Case {
        int grade;
        int mergePlusLv, eliteLv;  // 200 levels make a rate of 1
        int expected;
    };
    // Two 3s give a 4, or a 5 when the plus rate is 1. Two 9s give a 10, or an elite 11 when the
    // elite rate is 1, but the plus rate alone does not carry them past 10. With both rates two 8s
    // end at 11: the extra grade reaches 10 and the elite step applies to that 10 as well.
    for (Case c : {Case{3, 0, 0, 4}, Case{3, 200, 0, 5}, Case{9, 0, 0, 10}, Case{9, 0, 200, 11}, Case{9, 200, 0, 10},
                   Case{8, 200, 200, 11}}) {
        SCOPED_TRACE(testing::Message() << "grade " << c.grade << " plus " << c.mergePlusLv << " elite " << c.eliteLv);
        // Both levels are written in every round, zeros included, so no rate carries over from the
        // case before.
        SetUpgrade(UpgradeID::SOLDIER_MERGE_PLUS_1_COIN, c.mergePlusLv);
        SetUpgrade(UpgradeID::ELITE_SOLDIER_RATE_COIN, c.eliteLv);
        Put(0, c.grade);
        Put(1, c.grade);
        DragTile(0, 1);
        EXPECT_EQ(IdOn(0), 0);
        EXPECT_EQ(IdOn(1), c.expected);
        EXPECT_EQ(SavedIdOf(0), 0);
        EXPECT_EQ(SavedIdOf(1), c.expected);
        // Ends the merged soldier and frees its tile, so the next case starts with tiles 0 and 1
        // empty.
        manager->GetTileByIndex(1)->Soldier()->Finish();
        manager->GetTileByIndex(1)->ClearSolider();
        Step();
    }
    // Six cases make six merges; one that skips a grade still counts once. The highest grade stays
    // 11 although a later case produced only a 10.
    EXPECT_EQ(dm->GetRecord(RecordType::SOLDIER_MERGE)->cur, 6);
    EXPECT_EQ(dm->UserData().soMaxLv, 11);
}

TEST_F(Board, DraggingSwapsMovesOrPutsTheSoldierBack) {
    Put(0, 2);
    Put(1, 3);
    // The phases are injected by hand here, because the soldier has to be inspected halfway
    // through the drag.
    Input::InjectTouch(0, TouchPhase::Began, ScreenOfTile(0));
    Step();
    Input::InjectTouch(0, TouchPhase::Moved, ScreenOfTile(5));
    Step();
    // The soldier still belongs to tile 0 while it hovers over tile 5; ownership changes only on
    // release.
    Soldier* dragged = manager->GetTileByIndex(0)->Soldier();
    EXPECT_EQ(dragged->State(), CharacterState::Wait);  // held while it follows the finger
    EXPECT_NEAR(dragged->transform()->position().z, manager->GetTileByIndex(5)->transform()->position().z, 0.2f);
    // Released over tile 1 though the last move was over tile 5, so the drop has to be taken from
    // the release point.
    Input::InjectTouch(0, TouchPhase::Ended, ScreenOfTile(1));
    Step(2);
    EXPECT_EQ(IdOn(0), 3);  // swapped
    EXPECT_EQ(IdOn(1), 2);
    EXPECT_EQ(manager->GetTileByIndex(1)->Soldier()->State(), CharacterState::Idle);

    DragTile(1, 7);  // onto an empty tile
    EXPECT_EQ(IdOn(1), 0);
    EXPECT_EQ(IdOn(7), 2);
    EXPECT_EQ(SavedIdOf(1), 0);
    EXPECT_EQ(SavedIdOf(7), 2);

    // Its own tile, the battlefield beyond the board and a hero tile all put it back.
    const engine::Vector3 home = manager->GetTileByIndex(7)->transform()->position();
    for (engine::Vector2 drop : {ScreenOfTile(7), ScreenOf({0, 0, 15}), ScreenOf(manager->GetHeroTileByIndex(2)->transform()->position())}) {
        Drag(ScreenOfTile(7), drop);
        // A fatal check, since the lines below dereference the soldier on this tile.
        ASSERT_EQ(IdOn(7), 2);
        Soldier* s = manager->GetTileByIndex(7)->Soldier();
        // Compared exactly: the soldier returns to the tile's own position, not to somewhere near
        // it.
        EXPECT_EQ(s->transform()->position(), home);
        EXPECT_EQ(s->State(), CharacterState::Idle);
    }
    EXPECT_FALSE(InGameTouchManager::Instance()->selectedTile);
}

// The drag is left open after the press, because the marks exist only while a soldier is held.
TEST_F(Board, WhileDraggingEveryOtherTileOfTheSameGradeIsMarked) {
    Put(0, 4);
    Put(3, 4);
    Put(4, 5);
    Input::InjectTouch(0, TouchPhase::Began, ScreenOfTile(0));
    Step();
    // Tile 0 holds the dragged soldier itself, tile 3 one of the same grade, tile 4 another grade,
    // and tile 6 is empty. Only tile 3 may light up.
    auto guide = [&](int i) { return manager->GetTileByIndex(i)->onObj->activeSelf(); };
    EXPECT_FALSE(guide(0));
    EXPECT_TRUE(guide(3));
    EXPECT_FALSE(guide(4));
    EXPECT_FALSE(guide(6));
    // A cancelled touch must end the drag as well: the marks go out and the soldier stays on its
    // tile.
    Input::InjectTouch(0, TouchPhase::Canceled, ScreenOfTile(0));
    Step();
    EXPECT_FALSE(guide(3));
    EXPECT_EQ(IdOn(0), 4);
}

TEST_F(Board, TouchesOverTheUiStartNoDrag) {
    Put(0, 4);
    auto* touch = InGameTouchManager::Instance();
    // Calls the handler directly to pass the over-the-UI flag by hand. Tile 0 holds a soldier, so
    // without the flag this press would have something to pick up.
    touch->HandleTouch(ScreenOfTile(0), TouchPhase::Began, true);
    EXPECT_FALSE(touch->selectedTile);
    // The lock is a separate condition: it refuses the press even when the touch is not over the
    // UI.
    touch->touchLocked = true;
    touch->HandleTouch(ScreenOfTile(0), TouchPhase::Began, false);
    EXPECT_FALSE(touch->selectedTile);
}

// Catches the popups that a hero merge can open and keeps their callbacks, so that a test can
// answer in the player's place and check the board before and after.
class HeroMerge : public Board {
protected:
    void SetUp() override {
        Board::SetUp();
        PlayerHooks::Get().showNewHero = [this](int id, bool isNew) { newHeroes.emplace_back(id, isNew); };
        BattleHooks::Get().showMergeInfoPop = [this](BattleHooks::Action close) { mergeInfoClose = std::move(close); };
        PlayerHooks::Get().showMessage = [this](const PlayerMessage& m) { message = m; };
    }
    std::vector<std::pair<int, bool>> newHeroes;
    // Calling this stands for the popup having hidden; the merge waits for it.
    BattleHooks::Action mergeInfoClose;
    // Empty until a question is shown. Resetting it between drags proves that the second drag
    // asked again.
    std::optional<PlayerMessage> message;
};

// Grade 10 has no next grade by merging, so the drop leads to a hero draw. The information popup
// comes first, and its close action both resumes time and carries out the merge.
TEST_F(HeroMerge, TwoTopSoldiersBecomeAHeroAfterTheMergeInformationWithTheGamePaused) {
    Put(0, 10);
    Put(1, 10);
    DragTile(0, 1);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    ASSERT_TRUE(mergeInfoClose);
    EXPECT_EQ(IdOn(0), 10);  // nothing changes before the popup has hidden
    mergeInfoClose();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(IdOn(0), 0);
    EXPECT_EQ(IdOn(1), 0);
    ASSERT_EQ(newHeroes.size(), 1u);
    // The flag tells a hero gained for the first time from a duplicate.
    EXPECT_TRUE(newHeroes[0].second);
    HeroData* hero = dm->GetHero(newHeroes[0].first);
    EXPECT_TRUE(hero->have);
    EXPECT_EQ(hero->lv, 1);
    // The hero row was empty, so the new hero takes the first slot and gets a body there.
    EXPECT_EQ(hero->slot, 0);
    EXPECT_EQ(HeroBodies(), 1);
    EXPECT_EQ(dm->GetRecord(RecordType::HERO_NEW)->cur, 1);
}

TEST_F(HeroMerge, WithTheInformationOffAnEliteAndAnOrdinaryTopSoldierAskFirst) {
    // Skips the information popup, which is also what would have paused the game.
    Preference::SavePreference(Pref::NOMORE_MERGE_INFO, true);
    Put(0, 11);
    Put(1, 10);
    DragTile(0, 1);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->text, "일반병사와 엘리트 병사를 합치시겠습니까?");
    EXPECT_EQ(message->leftText, LanguageManager::Instance()->GetText(LanguageID::COMMON_NO));
    EXPECT_EQ(message->rightText, LanguageManager::Instance()->GetText(LanguageID::COMMON_YES));
    // The left button is No: neither soldier is used up, and the dragged one goes back to its own
    // tile, idle.
    message->onLeft();
    EXPECT_EQ(IdOn(0), 11);
    EXPECT_EQ(IdOn(1), 10);
    EXPECT_EQ(manager->GetTileByIndex(0)->Soldier()->State(), CharacterState::Idle);
    EXPECT_EQ(manager->GetTileByIndex(0)->Soldier()->transform()->position(), manager->GetTileByIndex(0)->transform()->position());

    message.reset();
    DragTile(0, 1);
    ASSERT_TRUE(message.has_value());
    message->onRight();
    EXPECT_EQ(IdOn(0), 0);
    EXPECT_EQ(newHeroes.size(), 1u);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);  // the game kept running
}

TEST_F(HeroMerge, TwoElitesDrawFromTheElitePoolAndADuplicateGivesCards) {
    Preference::SavePreference(Pref::NOMORE_MERGE_INFO, true);
    // The draw is random, so several rounds are checked; each must report exactly one hero, of
    // grade 4 or higher.
    for (int round = 0; round < 6; ++round) {
        Put(0, 11);
        Put(1, 11);
        DragTile(0, 1);
        ASSERT_EQ(newHeroes.size(), static_cast<size_t>(round + 1));
        EXPECT_GE(dm->GetHero(newHeroes.back().first)->Grade(), 4) << "elite draws have no grade 3";
    }
    // Every hero owned: the next merge is a duplicate.
    for (HeroData& h : dm->Heroes()) h.have = true;
    // Summed over all heroes, because the draw decides which one receives the cards.
    const int64_t before = [&] {
        int64_t cards = 0;
        for (const HeroData& h : dm->Heroes()) cards += h.card;
        return cards;
    }();
    Put(0, 10);
    Put(1, 10);
    DragTile(0, 1);
    int64_t after = 0;
    for (const HeroData& h : dm->Heroes()) after += h.card;
    EXPECT_EQ(after - before, 5);
    EXPECT_FALSE(newHeroes.back().second);
    // Six elite rounds and the last merge make 7, so the record counts a duplicate draw too.
    EXPECT_EQ(dm->GetRecord(RecordType::HERO_NEW)->cur, 7);
}

TEST_F(HeroMerge, AFullHeroRowStillGrantsTheHeroWithoutABody) {
    Preference::SavePreference(Pref::NOMORE_MERGE_INFO, true);
    // The rarest heroes fill the row, so the draw gives a new one.
    for (int id : {10006, 10106, 10205, 10306, 10004}) {
        dm->GetHero(id)->have = true;
        ASSERT_TRUE(manager->CreateHero(id, nullptr));
    }
    EXPECT_EQ(HeroBodies(), 5);
    // Marked as owned for this call, so that the refusal comes from the full row and not from a
    // missing hero. The flag is cleared again afterwards to let the draw give this hero as new.
    dm->GetHero(10001)->have = true;
    EXPECT_FALSE(manager->CreateHero(10001, nullptr));
    dm->GetHero(10001)->have = false;
    Put(0, 10);
    Put(1, 10);
    DragTile(0, 1);
    ASSERT_EQ(newHeroes.size(), 1u);
    // Checked before the slot, because a duplicate of a placed hero would keep its real slot and
    // make the next checks meaningless.
    ASSERT_TRUE(newHeroes[0].second) << "the draw gave a hero already placed";
    EXPECT_TRUE(dm->GetHero(newHeroes[0].first)->have);
    // Slot -1 means owned but not placed.
    EXPECT_EQ(dm->GetHero(newHeroes[0].first)->slot, -1);
    EXPECT_EQ(HeroBodies(), 5);
}

TEST_F(Board, AFullBoardRefusesNewSoldiersAndTheQueueWaitsForATile) {
    // The board has 15 tiles, so this leaves just 13 and 14 free for a queue of three soldiers.
    for (int i = 0; i < 13; ++i) Put(i, 1);
    dm->AddSoilder(2, 3);
    Step();
    EXPECT_EQ(IdOn(13), 2);
    EXPECT_EQ(IdOn(14), 0);  // one per frame
    Step();
    EXPECT_EQ(IdOn(14), 2);
    EXPECT_FALSE(manager->HasEmptySoldierTile());
    // Without a given tile the manager looks for an empty one itself, and returns null when there
    // is none.
    EXPECT_EQ(manager->CreateSoldier(nullptr, 1, true), nullptr);
    // More frames on a full board must not drop the waiting soldier: three queued less two placed
    // leaves a count of 1.
    Step(3);
    ASSERT_EQ(dm->SoldierInfo().queue.size(), 1u);
    EXPECT_EQ(dm->SoldierInfo().queue[0].count, 1);
    // Freeing any tile is enough: the next frame fills it from the queue, and the entry goes once
    // its count is used up.
    manager->GetTileByIndex(4)->Soldier()->Finish();
    manager->GetTileByIndex(4)->ClearSolider();
    Step();
    EXPECT_EQ(IdOn(4), 2);
    EXPECT_TRUE(dm->SoldierInfo().queue.empty());
}

TEST_F(Board, TheDoubleAttackBuffPutsAnAuraOnEveryOccupiedTileWhileItRuns) {
    Put(0, 1);
    dm->GetHero(10001)->have = true;
    manager->CreateHero(10001, nullptr);
    dm->TimeData().doubleAtk = 30;
    Step();
    Tile* tile = manager->GetTileByIndex(0);
    ASSERT_TRUE(tile->powerUpFx);
    EXPECT_FALSE(tile->powerUpFx->isPooled);
    EXPECT_TRUE(manager->GetHeroTileByIndex(0)->powerUpFx);
    EXPECT_FALSE(manager->GetTileByIndex(1)->powerUpFx);
    // Kept apart from the tile, which lets go of its aura when the buff ends. The handle then
    // shows that the effect went back to the pool and was not destroyed.
    engine::Weak<PoolObject> aura = tile->powerUpFx;
    Step(30);
    EXPECT_EQ(tile->powerUpFx, aura);  // one aura, kept
    dm->TimeData().doubleAtk = 0;
    Step();
    EXPECT_FALSE(tile->powerUpFx);
    EXPECT_TRUE(aura->isPooled);
}

TEST_F(Board, StartGameRebuildsTheSavedBoardAndHeroSlots) {
    // The data manager outlives the battle, so a second battle can be started from a saved board
    // edited in between.
    engine::Destroy(battle);
    Step();
    // An ordinary entry, one for a tile that does not exist, and one for an empty tile. The second
    // must not lose its soldier, and the third must create none.
    dm->SoldierInfo().tileInfo = {{3, 5}, {99, 2}, {4, 0}};
    dm->GetHero(10002)->have = true;
    dm->GetHero(10002)->slot = 2;
    CreateBattle();
    manager->StartGame();
    EXPECT_EQ(IdOn(3), 5);
    EXPECT_EQ(IdOn(0), 2);  // no tile 99: the first empty one
    EXPECT_EQ(IdOn(4), 0);
    ASSERT_NE(manager->GetHeroTileByIndex(2)->Hero(), nullptr);
    EXPECT_EQ(manager->GetHeroTileByIndex(2)->Hero()->heroId, 10002);

    int shown = 0;
    BattleHooks::Get().showHeroPop = [&](int id) { shown = id; };
    // A press alone opens the hero's popup; no release is needed.
    Input::InjectTouch(0, TouchPhase::Began, ScreenOf(manager->GetHeroTileByIndex(2)->transform()->position()));
    Step();
    EXPECT_EQ(shown, 10002);
}

}  // namespace
