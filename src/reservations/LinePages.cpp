#include "EditorPages.h"

#include <QTabWidget>

namespace editorpages {

void addLinePages(QTabWidget* pages, TFrm_DataModule&, TFrm_Rezervasyon*)
{
    for (const char* page : {"Menü Bilgiler", "Özel İstekler", "Servis ve Hizmetler", "Ekipman Bilgileri", "Özel Süslemeler"}) {
        auto* empty = new QWidget(pages);
        empty->setObjectName(QString::fromUtf8(page));
        pages->addTab(empty, QString::fromUtf8(page));
    }
}

}  // namespace editorpages
