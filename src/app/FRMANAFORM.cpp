#include "FRMANAFORM.h"

#include "DataModules.h"
#include "Vendor.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QStatusBar>
#include <QTimer>

TFRMANAFORM::TFRMANAFORM(TFrm_DataModule_Firma& registry, TFrm_DataModule& company, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      registry_(registry), company_(company)
{
    setObjectName(QStringLiteral("FRMANAFORM"));
    setWindowTitle(QStringLiteral("Tavlo Yazılım - Nivora Programı Sürüm: 1.0.2"));
    setAccessibleName(windowTitle());
    setCentralWidget(new QWidget(this));
    const QStringList texts{vendor::productTitle(), vendor::web(), vendor::email(), {}, {}, {}, {}, {}};
    for (int i = 0; i < 8; ++i) {
        auto* panel = new QLabel(texts[i], this);
        panel->setObjectName(QStringLiteral("panel%1").arg(i));
        panel->setContentsMargins(6, 0, 6, 0);
        panels_[size_t(i)] = panel;
        if (i == 7) {
            panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            statusBar()->addPermanentWidget(panel);
        } else {
            statusBar()->addWidget(panel);
        }
    }
    clock_ = new QTimer(this);
    clock_->setInterval(1000);
    connect(clock_, &QTimer::timeout, this, &TFRMANAFORM::tick);
    clock_->start();
    tick();
    resize(1180, 720);
    setFixedSize(size());  // a fixed border: no resizing, no maximising
}

void TFRMANAFORM::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    setUserPanels();
}

void TFRMANAFORM::setUserPanels()
{
    auto panel = [this](int index, const QString& prefix, const QString& value) {
        panels_[size_t(index)]->setText(prefix + value);
        panels_[size_t(index)]->setFixedWidth(10 * int(value.size()) + 100);
    };
    const auto field = [](Dataset& ds, const char* name) {
        return ds.isOpen() && ds.currentRow() >= 0 ? ds.field(QLatin1String(name)).toString() : QString();
    };
    panel(4, QStringLiteral("Aktif Firma: "), field(registry_.Tbl_Firmalar, "FIRMA_KODU"));
    panel(5, QStringLiteral("Kullanıcı: "), field(registry_.Tbl_Kullanicilar, "KULLANICI_ADI"));
}

void TFRMANAFORM::tick()
{
    const QLocale turkish;
    const QDateTime now = QDateTime::currentDateTime();
    panels_[7]->setText(turkish.toString(now.date(), QLocale::ShortFormat) + QStringLiteral("  ") +
                        turkish.toString(now.time(), QLocale::LongFormat));
}
