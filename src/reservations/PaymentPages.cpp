#include "EditorPages.h"

#include <QTabWidget>

namespace editorpages {

void addPaymentPages(QTabWidget* pages, TFrm_DataModule&, TFrm_Rezervasyon*)
{
    for (const char* page : {"Tahsilatlar", "Taksitler"}) {
        auto* empty = new QWidget(pages);
        empty->setObjectName(QString::fromUtf8(page));
        pages->addTab(empty, QString::fromUtf8(page));
    }
}

}  // namespace editorpages
