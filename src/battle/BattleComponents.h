// Registers the battle's component types for templates; call once at start (and in tests).
#pragma once

void RegisterBattleComponents();
