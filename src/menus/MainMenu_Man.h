#pragma once
#include <cstdint>

#include "platform/behaviour.h"

// The main menu: its panels, the way to the tutorial and to the level
// selector, quitting, and the two audio settings. A setting is the enabled
// flag of the audio source on a persistent object ("ButtonSfx", "MusicMenu"),
// so it holds in every scene; the toggles show it again at every start.
class MainMenu_Man : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<MainMenu_Man>& b);
  void onStart() override;

  void OnClickPlay();
  void OnClickBack();
  void OnClickBackAgrad();
  void OnClickCredits();
  void OnClickProp();
  void OnClickObj();
  void OnClickAgrad();
  void OnClickExitApp();
  void OnClickNo();
  void OnClickSi();
  void OnClickSFX();
  void OnClickMusic();
  void OnClickTuto();
  void OnClickNewGame();
  void ActiveCargar();

  gf::ObjRef PopUp_Play;
  gf::CompRef<gf::AnimationPlayer> animSfx;
  gf::CompRef<gf::AnimationPlayer> animMus;
  gf::ObjRef MusicMenu;
  gf::ObjRef ButtonSFX;
  gf::ObjRef PopUp_ExitApp;
  gf::ObjRef Cargando;
  gf::ObjRef PopUp_Prop;
  gf::ObjRef PopUp_Cred;
  gf::ObjRef PopUp_Obj;
  gf::ObjRef PopUp_Agrad;

  // Shared by every main menu and level selector.
  static std::int32_t contS;  // sound-effects toggle: 0 on, 1 off
  static std::int32_t contM;  // music toggle: 0 on, 1 off

 protected:
  // The fields and operations, for this class and the selector that derives
  // from it.
  template <class C>
  static void bindMenu(gf::ClassBinder<C>& b);
  // Plays the click once; silent while sound effects are off.
  void click() const;
  void clickAndShow(const gf::ObjRef& panel, bool shown) const;
  void findSoundObjects();
};

template <class C>
void MainMenu_Man::bindMenu(gf::ClassBinder<C>& b) {
  GF_FIELD(b, PopUp_Play);
  GF_FIELD(b, animSfx);
  GF_FIELD(b, animMus);
  GF_FIELD(b, MusicMenu);
  GF_FIELD(b, ButtonSFX);
  GF_FIELD(b, PopUp_ExitApp);
  GF_FIELD(b, Cargando);
  GF_FIELD(b, PopUp_Prop);
  GF_FIELD(b, PopUp_Cred);
  GF_FIELD(b, PopUp_Obj);
  GF_FIELD(b, PopUp_Agrad);
  GF_OP(b, OnClickPlay);
  GF_OP(b, OnClickBack);
  GF_OP(b, OnClickBackAgrad);
  GF_OP(b, OnClickCredits);
  GF_OP(b, OnClickProp);
  GF_OP(b, OnClickObj);
  GF_OP(b, OnClickAgrad);
  GF_OP(b, OnClickExitApp);
  GF_OP(b, OnClickNo);
  GF_OP(b, OnClickSi);
  GF_OP(b, OnClickSFX);
  GF_OP(b, OnClickMusic);
  GF_OP(b, OnClickTuto);
  GF_OP(b, OnClickNewGame);
  GF_OP(b, ActiveCargar);
}
