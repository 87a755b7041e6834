// Marker components of the list samples and scene layouts; they carry no behaviour of their own.
#pragma once

#include <string>

#include "ui/UEListComponent.h"

class UESceneUI : public engine::Behaviour {};

class UESampleListHandler : public engine::Behaviour {};

/// A sample list item that shows a name in the first text among its children.
class UESampleListItem : public UEListComponent {
public:
    const std::string& ItemName() const { return itemName; }
    void SetItemName(std::string name);

    template <class V>
    void Reflect(V& v) {
        v.Field("itemName", itemName);
    }

private:
    std::string itemName;
};
