// CorpView: the query module for the listed-company database (module code
// "SGP"). The framework with the module's constants; its three views open
// from their menu entries.
#pragma once

#include "framework/ModuleForm.h"

namespace kestrin {

inline const TModuleConst kCorpView{
    .Code = "SGP",
    .Title = "上市企業資料庫(大陸)",
    .GroupFile = "SGPGRP.TXT",
    .FormName = "frmSgp",
    .FormClass = "TfrmSgp",
    .EntryClass = "TMidObject20",
    .ViewList = "STOCK_O ,STOCK_D ,FINRFIN ,",
    .PickerList = "SGPSTOCK,",
    .FetcherList = "NODBDE  ,PGBLIST ,SGPEXBDE,FINBDE  ,RATBDE  ,FINBDE1 ,",
    .RegTag = "",
    .LinkMark = "COR",
};

class TfrmSgp : public TModuleForm {
 public:
  explicit TfrmSgp(TComponent* owner) : TModuleForm(owner, kCorpView) {}
};

}  // namespace kestrin
