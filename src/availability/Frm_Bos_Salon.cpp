#include "Frm_Bos_Salon.h"

#include "Availability.h"
#include "DataGrid.h"
#include "MessageService.h"

#include <QPushButton>
#include <QVBoxLayout>

void TFrm_Bos_Salon::Ac(BosSalonCagiran Cagiran, TFrm_DataModule& dm, const Adding& adding, QWidget* parent)
{
    TFrm_Bos_Salon w(Cagiran, dm, adding, parent);
    w.exec();
}

TFrm_Bos_Salon::TFrm_Bos_Salon(BosSalonCagiran Cagiran, TFrm_DataModule& dm, Adding adding, QWidget* parent)
    : QueryWindow(dm, "Frm_Bos_Salon", "Boş Salon Sorgula",
                  {.from = "Tarih", .to = "Tarih", .fromTime = "Saat", .toTime = "Saat"}, parent, "Tbl_Salon_Liste"),
      adding_(std::move(adding))
{
    halls_ = new DataGrid(this);
    GridColumn salon{QStringLiteral("SALON"), QStringLiteral("Salon Adı")};
    salon.width = 300;
    salon.filterable = false;
    halls_->setDataset(Tbl_Rapor, {salon});
    halls_->setReadOnly(true);
    halls_->setFilterRowVisible(false);
    body()->addWidget(halls_, 1);

    add_ = addCommand(QStringLiteral("Rezervasyon Ekle"), [this] { RezervasyonEkle(); }, Place::BesideClose);
    add_->setMinimumHeight(48);
    add_->setVisible(Cagiran != BosSalonCagiran::ReservationEditor);
    place(460, 420);
}

query::Period TFrm_Bos_Salon::openingPeriod() const { return {QDate::currentDate(), QDate::currentDate()}; }

void TFrm_Bos_Salon::query()
{
    const query::Period period = chosenPeriod();
    availability::Sorgula(Tbl_Rapor, {period.from, period.to, chosenFromTime(), chosenToTime()});
}

// Starting a reservation is what "Rezervasyon Ekle" of the main window allows only with the EKLE
// right; a refused click leaves nothing pending.
void TFrm_Bos_Salon::RezervasyonEkle()
{
    if (!adding_.allowed || !adding_.allowed()) {
        ui::message(this, QStringLiteral("Yetkiniz Yok !"), QStringLiteral("Bilgi"), MessageService::Icon::Information);
        return;
    }
    storeParameters();
    const bool anyHall = Tbl_Rapor.isOpen() && Tbl_Rapor.currentRow() >= 0;
    availability::startReservation(dm_, anyHall ? Tbl_Rapor.field(QStringLiteral("ID")) : QVariant(),
                                   {chosenPeriod().from, {}, chosenFromTime(), chosenToTime()});
    if (adding_.openEditor)
        adding_.openEditor(this);
    // A hall just booked is no longer free: the list shows what the search finds now.
    if (Tbl_Rapor.isOpen())
        Sorgula();
}
