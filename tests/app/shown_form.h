// A fresh main window, shown centred and active, for each test.
#pragma once

#include "Controls.h"
#include "Unit1.h"

#include <QApplication>
#include <QTest>

#include <memory>

inline std::unique_ptr<TForm1> ShownForm()
{
    auto form = std::make_unique<TForm1>();
    // Tests type into the dialog's own widgets.
    form->OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    ShowCentred(*form);
    QApplication::setActiveWindow(form.get());
    if (!QTest::qWaitForWindowActive(form.get()))
        return nullptr;
    return form;
}
