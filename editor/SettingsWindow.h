#pragma once

#include "editor/BaseWindow.h"

namespace TolvekEditor
{

// The manipulator's snap values.
class SettingsWindow : public BaseWindow
{
public:
    using BaseWindow::BaseWindow;

    void Update() override;
};

} // namespace TolvekEditor
