#include "EditorPages.h"

#include <QTabWidget>

namespace editorpages {

void addContractPage(QTabWidget* pages, TFrm_DataModule&, TFrm_Rezervasyon*)
{
    auto* empty = new QWidget(pages);
    empty->setObjectName(QStringLiteral("Sözleşme Yazdır"));
    pages->addTab(empty, QStringLiteral("Sözleşme Yazdır"));
}

}  // namespace editorpages
