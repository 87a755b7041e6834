// Registers the battle HUD's components for templates (idempotent).
#pragma once

void RegisterHudComponents();
