// What every window test starts from: a fresh main window, shown centred
// and active, for each test function.
#pragma once

#include "Controls.h"
#include "Unit1.h"

#include <QApplication>
#include <QObject>
#include <QTest>

#include <memory>

class FormTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<TForm1> form;

private slots:
    void init()
    {
        form = std::make_unique<TForm1>();
        // Tests type into the dialog's own widgets.
        form->OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
        ShowCentred(*form);
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    void cleanup() { form.reset(); }
};
