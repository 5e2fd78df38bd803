object MainForm: TMainForm
  Left = 299
  Top = 156
  Width = 202
  Height = 106
  Caption = 'MainForm'
  Color = clBtnFace
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  PixelsPerInch = 96
  TextHeight = 13
  object PopupMenu1: TPopupMenu
    object Website1: TMenuItem
      Caption = 'About'
      OnClick = Website1Click
    end
    object N1: TMenuItem
      Caption = '-'
    end
    object Afsluiten1: TMenuItem
      Caption = 'Exit'
      OnClick = Afsluiten1Click
    end
  end
  object SavePictureDialog: TSavePictureDialog
    DefaultExt = 'jpg'
    Filter = 'JPEG Image File (*.jpg)|*.jpg'
    FilterIndex = 1
    Options = [ofOverwritePrompt, ofHideReadOnly, ofEnableSizing]
    Title = 'Save screenshot'
  end
end
