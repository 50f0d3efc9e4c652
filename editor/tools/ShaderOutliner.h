#pragma once

#include "editor/BaseWindow.h"

namespace TolvekEditor
{

// "ShaderOutliner": one "Recompile" button per program of the shader table, in table order.
// A recompile builds the program again from its stage files (the old one stays when that
// fails) and sets every engine camera's uniforms on it again.
class ShaderOutliner : public BaseWindow
{
public:
    using BaseWindow::BaseWindow;

    void Update() override;
};

} // namespace TolvekEditor
