/*
 * Opens and closes a page through the active flag of body; without a body, IsOpen is false and
 * RefreshData does nothing.
 */
#include "ui/PageUI.h"

#include "engine/templates/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(PageUI);

void PageUI::ShowPage() {
    UpdateData();
    Show();
}

void PageUI::RefreshData() {
    if (IsOpen()) UpdateData();
}

bool PageUI::IsOpen() const { return body && body->activeSelf(); }

void PageUI::Show() {
    if (body) body->SetActive(true);
}

void PageUI::Hide() {
    if (body) body->SetActive(false);
}
