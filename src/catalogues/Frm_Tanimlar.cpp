/*
 * Edits the general definitions row of Tbl_Tanimlar in a property grid. It holds three
 * whole-number rows and one check row, each bound to a dataset field. Beside the grid is a Caps
 * Lock check box, read from this computer's keyboard settings rather than the dataset. Kaydet
 * hands that box's state to definitions::saveGeneral and accepts; Vazgec calls giveUpGeneral and
 * rejects, both inside runCommand. Ac shows the dialog modally and discards it when it closes.
 */
#include "Frm_Tanimlar.h"

#include "Command.h"
#include "DataModules.h"
#include "Definitions.h"
#include "PropertyGrid.h"
#include "Settings.h"
#include "WindowChrome.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

void TFrm_Tanimlar::Ac(TFrm_DataModule& dm, QWidget* parent)
{
    TFrm_Tanimlar w(dm, parent);
    w.exec();
}

TFrm_Tanimlar::TFrm_Tanimlar(TFrm_DataModule& dm, QWidget* parent)
    : DecidingDialog(parent), dm_(dm)
{
    setObjectName(QStringLiteral("Frm_Tanimlar"));
    setWindowTitle(QStringLiteral("Genel Tanımlar"));
    setAccessibleName(windowTitle());
    // Opened before setDataset binds the grid to it, so the rows show the stored values.
    dm.Tbl_Tanimlar.open();  // an open dataset is not re-read

    properties_ = new PropertyGrid(this);
    properties_->addGroup(QStringLiteral("TANIMLAR"));
    // Each tuple gives the row's name, its shown caption and the dataset field it edits.
    for (auto [name, caption, field] : {std::tuple{"vg_rezervasyon_no", "Rezervasyon No", "REZERVASYON_NO"},
                                        {"vg_sozlesme_no", "Sözleşme No", "SOZLESME_NO"},
                                        {"vg_hatirlatma_gun", "Harlatma Gün", "HATIRLATMA_GUN"}}) {
        // Whole numbers, left-aligned; a number typed here is stored as entered, without zeros in front.
        auto* line = qobject_cast<QLineEdit*>(
            properties_->addRow(QLatin1String(name), QString::fromUtf8(caption), QLatin1String(field), PropertyGrid::Editor::Text));
        // The pattern allows only digits and also the empty text, so "12a" cannot be typed. The
        // validator is parented to its line edit.
        line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line));
    }
    // Whether "Hatırlatmalar" opens by itself after sign-in, when it has something to say.
    properties_->addRow(QStringLiteral("vg_giriste_goster"), QStringLiteral("Girişte göster"), QStringLiteral("GIRISTE_GOSTER"),
                        PropertyGrid::Editor::Check);
    properties_->setDataset(&dm.Tbl_Tanimlar);
    capsLock_ = new QCheckBox(QStringLiteral("Büyük harf kilidini aç"), this);
    capsLock_->setAccessibleName(capsLock_->text());
    // The box starts from the stored keyboard setting; its state is saved only through Kaydet.
    capsLock_->setChecked(KeyboardSettings::read().capsLockOn);

    auto* save = ui::commandButton(QStringLiteral("&Kaydet"), this);
    auto* cancel = ui::commandButton(QStringLiteral("&Vazgeç"), this);
    connect(save, &QPushButton::clicked, this, &TFrm_Tanimlar::Kaydet);
    connect(cancel, &QPushButton::clicked, this, &TFrm_Tanimlar::Vazgec);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* root = new QVBoxLayout(this);
    root->addWidget(properties_, 1);
    root->addWidget(capsLock_);
    root->addLayout(buttons);
    setFixedSize(380, 280);
    ui::centreOnMainWindow(this, parent);
    // Focus starts on the reservation number row.
    properties_->focusRow(QStringLiteral("vg_rezervasyon_no"));
}

void TFrm_Tanimlar::Kaydet()
{
    ui::runCommand(this, [this] {
        // The Caps Lock state is passed on its own because it is not a grid row or dataset field.
        definitions::saveGeneral(dm_, capsLock_->isChecked());
        decide(QDialog::Accepted);
    });
}

void TFrm_Tanimlar::Vazgec()
{
    ui::runCommand(this, [this] {
        definitions::giveUpGeneral(dm_);
        decide(QDialog::Rejected);
    });
}
