// The barracks through taps: acquiring a hero from its cards, placing it in a deck slot, buying
// soldiers onto the board (the elite soldier's daily allowance) and choosing the spawn level.
#include "LobbyFixture.h"
#include "battle/InGameManager.h"
#include "battle/Soldier.h"
#include "battle/Tile.h"
#include "screens/lobby/BarracksPage.h"

namespace {

// Each test builds its own state through dm, then opens the page and taps. Row needs Open to have
// run and SoldiersOnBoard needs CreateBattle, because both read pointers that start out null.
// Tests that buy soldiers or compare slots with tiles create the battle before the page.
class BarracksPageTest : public LobbyFixture {
protected:
    BarracksPage* Open() {
        page = OpenPage<BarracksPage>("UI/Pages/BarracksPage");
        return page;
    }
    // Searches one list only, so null means "not in this list". The tests use that to tell whether
    // a hero sits among the owned cards, among the others, or in neither. Weak entries whose item
    // is gone are skipped.
    static BarracksHeroItem* Card(const std::vector<engine::Weak<BarracksHeroItem>>& list, int heroId) {
        for (const auto& item : list) {
            if (item && item->heroId == heroId) return item.get();
        }
        return nullptr;
    }
    BarracksSoldierItem* Row(int soldierId) const {
        for (const auto& row : page->soldierList) {
            if (row && row->soldierId == soldierId) return row.get();
        }
        return nullptr;
    }
    // Counts occupied tiles; missing tiles and tiles without a soldier add 0. Purchases are
    // checked through this count as well as through the balances.
    int SoldiersOnBoard() const {
        int count = 0;
        for (const auto& tile : battle->SoldiersTiles()) count += tile && tile->Soldier() != nullptr ? 1 : 0;
        return count;
    }
    void CreateBattle() {
        battle = engine::Resources::Instantiate<InGameManager>("InGame/Battle");
        ASSERT_NE(battle, nullptr);
        Step(2);
    }

    BarracksPage* page = nullptr;
    InGameManager* battle = nullptr;
};

TEST_F(BarracksPageTest, HeroFromItsCardsTakesTheSlotAndTheSlotsHeroReturnsToTheCards) {
    HeroData& first = dm->Heroes()[0];   // on the deck
    HeroData& cards = dm->Heroes()[1];   // all its cards, not owned
    HeroData& few = dm->Heroes()[2];     // 3 of 15 cards
    first.have = true;
    first.lv = 4;
    first.slot = 0;
    // Exactly the number needed, so acquiring the hero has to leave 0 cards.
    cards.card = DataManager::NEED_CARDS_TO_OBTAIN;
    few.card = 3;
    Open();
    Tap(Child(page, "Body/Tabs/HeroTabBtn"));
    ASSERT_TRUE(page->heroTab->activeSelf());
    EXPECT_EQ(page->slotItems[0]->heroId, first.id);
    // A hero on the deck is shown by its slot and left out of the owned cards.
    EXPECT_EQ(Card(page->acquiredList, first.id), nullptr);

    BarracksHeroItem* partial = Card(page->acquirableList, few.id);
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->cardText->text(), "3/15");
    EXPECT_FALSE(partial->getBtnObj->activeSelf());
    Tap(partial->gameObject());  // nothing but the sound
    EXPECT_FALSE(partial->infoObj->activeSelf());

    BarracksHeroItem* complete = Card(page->acquirableList, cards.id);
    ASSERT_NE(complete, nullptr);
    EXPECT_EQ(complete->levelText->text(), "");
    EXPECT_TRUE(complete->getBtnObj->activeSelf());
    EXPECT_FALSE(complete->selectBtnObj->activeSelf());
    // Acquiring spends the cards, starts the hero at level 1, raises the HERO_NEW record,
    // announces the hero once and stores the hero data, all before the next Step.
    Tap(complete->getBtnObj);
    EXPECT_TRUE(cards.have);
    EXPECT_EQ(cards.lv, 1);
    EXPECT_EQ(cards.card, 0);
    ASSERT_EQ(newHeroes.size(), 1u);
    EXPECT_EQ(newHeroes[0], std::make_pair(cards.id, true));
    EXPECT_EQ(dm->GetRecord(RecordType::HERO_NEW)->cur, 1);
    EXPECT_NE(Stored(Pref::DATA_HERO).find("\"have\":true"), std::string::npos);

    // The hero changes lists when the page refreshes, so its card is looked up again in
    // acquiredList after a frame instead of reusing the pointer from acquirableList.
    Step();
    BarracksHeroItem* owned = Card(page->acquiredList, cards.id);
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->levelText->text(), "레벨1");
    // Two taps lead to the slot choice: the first opens the card's info panel, and the select
    // button then hides the scroll view, shows the slots and remembers the hero in
    // requestedDataItem.
    Tap(owned->gameObject());
    ASSERT_TRUE(owned->infoObj->activeSelf());
    Tap(owned->selectBtnObj);
    EXPECT_TRUE(page->slotSelectObj->activeSelf());
    EXPECT_FALSE(page->scrollView->activeSelf());
    EXPECT_EQ(page->requestedDataItem->heroId, cards.id);
    EXPECT_TRUE(page->slotItems[0]->arrowGuideObj->activeSelf());

    // The swap writes both heroes: the new one gets slot 0 and the former one goes from 0 to -1,
    // which marks a hero in no slot. The pending request is cleared with it.
    Tap(page->slotItems[0]);
    EXPECT_EQ(cards.slot, 0);
    EXPECT_EQ(first.slot, -1);
    EXPECT_FALSE(page->requestedData.has_value());
    EXPECT_FALSE(page->slotSelectObj->activeSelf());
    EXPECT_FALSE(page->slotItems[0]->arrowGuideObj->activeSelf());
    EXPECT_EQ(page->slotItems[0]->heroId, cards.id);
    // The slot shows its new hero at once, but the card lists are checked only after a frame.
    Step();
    EXPECT_NE(Card(page->acquiredList, first.id), nullptr);
    EXPECT_EQ(Card(page->acquiredList, cards.id), nullptr);
}

TEST_F(BarracksPageTest, EmptySlotTakesAHeroToo) {
    HeroData& hero = dm->Heroes()[0];
    hero.have = true;
    Open();
    Tap(Child(page, "Body/Tabs/HeroTabBtn"));
    BarracksHeroItem* card = Card(page->acquiredList, hero.id);
    ASSERT_NE(card, nullptr);
    Tap(card->gameObject());
    Tap(card->selectBtnObj);
    Tap(page->slotItems[2]);
    EXPECT_EQ(hero.slot, 2);
    EXPECT_EQ(page->slotItems[2]->heroId, hero.id);
}

// The board has a slot for every hero tile: heroes on the last tiles are shown and can be swapped.
TEST_F(BarracksPageTest, EveryHeroTileHasASlotAndItsHeroCanBeSwapped) {
    CreateBattle();
    Open();
    ASSERT_EQ(page->slotItems.size(), battle->HeroTiles().size());
    // With n slots, last is n - 1 and the stray hero's slot is n + 2, just outside the layout by
    // more than one place.
    const int last = static_cast<int>(page->slotItems.size()) - 1;
    HeroData& placed = dm->Heroes()[0];
    HeroData& other = dm->Heroes()[1];
    HeroData& stray = dm->Heroes()[2];
    for (HeroData* hero : {&placed, &other, &stray}) hero->have = true;
    placed.slot = last;
    stray.slot = last + 3;  // a slot this layout lacks
    // The heroes were changed after the page had opened, so it has to be told to read them again.
    page->UpdateData();
    Tap(Child(page, "Body/Tabs/HeroTabBtn"));
    EXPECT_EQ(page->slotItems[last]->heroId, placed.id);
    // A hero whose slot does not exist here is listed with the owned cards, so the player can
    // still reach and place it.
    EXPECT_NE(Card(page->acquiredList, stray.id), nullptr);

    BarracksHeroItem* card = Card(page->acquiredList, other.id);
    ASSERT_NE(card, nullptr);
    Tap(card->gameObject());
    Tap(card->selectBtnObj);
    Tap(page->slotItems[last]);
    EXPECT_EQ(other.slot, last);
    EXPECT_EQ(placed.slot, -1);
    Step();
    EXPECT_NE(Card(page->acquiredList, placed.id), nullptr);
}

TEST_F(BarracksPageTest, OwnedCardsByGradeAndTheOthersByNationThenGrade) {
    // Even ids are owned and odd ones are not, which gives both lists heroes to sort.
    for (HeroData& hero : dm->Heroes()) hero.have = hero.id % 2 == 0;
    Open();
    // Pairs compare by nation first and by grade only within one nation, so (1, 3) comes before
    // (2, 1).
    auto key = [](const engine::Weak<BarracksHeroItem>& item) {
        const HeroData* hero = item->Data();
        return std::make_pair(static_cast<int>(hero->Spec()->nation), hero->Grade());
    };
    // Neighbours are compared from index 1, so a list with fewer than two cards passes. Equal
    // grades may stand in any order. The sibling index must match the list index, since that ties
    // the order on screen to the order of the list.
    for (size_t i = 1; i < page->acquiredList.size(); ++i) {
        EXPECT_LE(page->acquiredList[i - 1]->Data()->Grade(), page->acquiredList[i]->Data()->Grade());
        EXPECT_EQ(page->acquiredList[i]->transform()->GetSiblingIndex(), static_cast<int>(i));
    }
    for (size_t i = 1; i < page->acquirableList.size(); ++i) {
        EXPECT_LE(key(page->acquirableList[i - 1]), key(page->acquirableList[i]));
    }
}

TEST_F(BarracksPageTest, EliteSoldierAllowanceIsStoredWithThePurchase) {
    CreateBattle();
    dm->AddJewel(5000, CurrencyLocation::NONE);
    dm->UserData().eliteCount = 2;
    dm->UserData().soMaxLv = 10;
    Open();
    BarracksSoldierItem* elite = Row(BarracksSoldierItem::ELITE_SOLDIER_ID);
    ASSERT_NE(elite, nullptr);
    EXPECT_FALSE(elite->lockedObj->activeSelf());
    // The row is brought into view before its button is tapped.
    ScrollTo(elite->gameObject());
    EXPECT_FALSE(elite->spawnCoinBtnObj->activeSelf());
    EXPECT_TRUE(elite->additionalStar->activeSelf());
    EXPECT_EQ(elite->eliteCountText->text(), "오늘 남은 횟수 : 2");
    EXPECT_EQ(elite->jewelPriceText->text(), "1,000");

    // Both counters are read beforehand because the jewel purchase must raise accSpawn by one and
    // leave spawn as it was.
    const int accSpawn = dm->UserData().accSpawn;
    const int spawn = dm->UserData().spawn;
    Tap(elite->spawnJewelBtnObj);
    EXPECT_EQ(SoldiersOnBoard(), 1);
    EXPECT_EQ(dm->Jewel(), 4000);
    EXPECT_EQ(dm->UserData().eliteCount, 1);
    EXPECT_EQ(dm->UserData().accSpawn, accSpawn + 1);
    EXPECT_EQ(dm->UserData().spawn, spawn);  // the jewel path leaves the spawn price alone
    // What was stored with the purchase already holds the spent allowance.
    EXPECT_NE(Stored(Pref::DATA_USER).find("\"eliteCount\":1"), std::string::npos) << Stored(Pref::DATA_USER);
    Step();
    EXPECT_EQ(elite->eliteCountText->text(), "오늘 남은 횟수 : 1");

    // The 4,000 jewels left would cover the price of 1,000, so only the spent allowance can refuse
    // this tap.
    dm->UserData().eliteCount = 0;
    Tap(elite->spawnJewelBtnObj);
    ASSERT_NE(Message(), nullptr);
    EXPECT_EQ(Message()->msgText->text(), BarracksSoldierItem::MSG_ELITE_SPENT);
    // With both buttons hidden the message is a plain notice, not a question, and nothing is
    // charged or placed.
    EXPECT_FALSE(Message()->leftBtn->activeSelf());
    EXPECT_FALSE(Message()->rightBtn->activeSelf());
    EXPECT_EQ(dm->Jewel(), 4000);
    EXPECT_EQ(SoldiersOnBoard(), 1);
}

TEST_F(BarracksPageTest, CoinPurchaseAndItsRefusals) {
    CreateBattle();
    Open();
    BarracksSoldierItem* row = Row(1);
    ASSERT_NE(row, nullptr);
    // Read before buying and then added as the exact balance, so a successful purchase ends at 0
    // coins.
    const int64_t price = dm->GetSpawnPrice(1);

    // Short of coins: the greyed button offers the coin tab of the shop.
    ASSERT_TRUE(row->spawnCoinBtnDisObj->activeSelf());
    Tap(row->spawnCoinBtnDisObj);
    ASSERT_NE(Message(), nullptr);
    EXPECT_EQ(Message()->msgText->text(), Text(LanguageID::MSG_NOT_ENOUGH_COIN));
    Answer(true);
    EXPECT_EQ(shopTabs, std::vector<int>{2});
    EXPECT_EQ(SoldiersOnBoard(), 0);

    dm->AddCoin(price, CurrencyLocation::NONE);
    Step();
    ASSERT_TRUE(row->spawnCoinBtnObj->activeSelf());
    const int refreshes = hudRefreshes;
    Tap(row->spawnCoinBtnObj);
    EXPECT_EQ(SoldiersOnBoard(), 1);
    EXPECT_EQ(dm->Coin(), 0);
    // Unlike the jewel path, a coin purchase counts in spawn.
    EXPECT_EQ(dm->UserData().spawn, 1);
    EXPECT_EQ(hudRefreshes, refreshes + 1);

    // A full board takes nothing.
    while (battle->GetEmptyTile() != nullptr) battle->CreateSoldier(nullptr, 1, false);
    // Plenty of coins, so the full board is the only reason left to refuse. The refusal is a toast
    // and the balance stays untouched.
    dm->AddCoin(1'000'000, CurrencyLocation::NONE);
    Step();
    Tap(row->spawnCoinBtnObj);
    ASSERT_NE(Toast(), nullptr);
    EXPECT_EQ(Toast()->msgText->text(), BarracksSoldierItem::MSG_NO_SPACE);
    EXPECT_EQ(dm->Coin(), 1'000'000);
}

TEST_F(BarracksPageTest, LockedLevelsAreCovered) {
    dm->UserData().soMaxLv = 4;
    Open();
    // The limit itself is open: with soMaxLv 4, a grade 4 row is uncovered and a grade 5 row is
    // covered.
    for (const auto& row : page->soldierList) EXPECT_EQ(row->lockedObj->activeSelf(), row->Data()->grade > 4) << row->soldierId;
}

TEST_F(BarracksPageTest, PictureTapChangesTheSpawnLevelAfterAYes) {
    dm->UserData().soMaxLv = 11;
    Open();
    BarracksSoldierItem* third = Row(3);
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(Row(1)->spawningMarkObj->activeSelf());
    Tap(Row(1)->thumbImage->gameObject()->parent());  // already the spawn level
    ScrollTo(Row(BarracksSoldierItem::ELITE_SOLDIER_ID)->gameObject());
    Tap(Row(BarracksSoldierItem::ELITE_SOLDIER_ID)->thumbImage->gameObject()->parent());
    // One check covers both taps above: neither the current spawn level nor the elite soldier
    // brings up the question.
    EXPECT_EQ(Message(), nullptr);
    ScrollTo(third->gameObject());

    Tap(third->thumbImage->gameObject()->parent());
    ASSERT_NE(Message(), nullptr);
    EXPECT_EQ(Message()->msgText->text(), "병사 소환레벨을 3로 변경하시겠습니까?");
    // The spawn level changes with the yes; the marks on the rows are checked a frame later.
    Answer(true);
    EXPECT_EQ(dm->UserData().spawnId, 3);
    Step();
    EXPECT_TRUE(third->spawningMarkObj->activeSelf());
    EXPECT_FALSE(Row(1)->spawningMarkObj->activeSelf());
}

}  // namespace
