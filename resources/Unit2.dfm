object AboutForm: TAboutForm
  BorderIcons = []
  BorderStyle = bsToolWindow
  Caption = 'About'
  ClientHeight = 132
  ClientWidth = 294
  Color = clBtnFace
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Position = poScreenCenter
  Visible = False
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 16
    Top = 16
    Width = 263
    Height = 25
    Caption = 'Korvane 0.1'
    Font.Color = clWindowText
    Font.Height = -21
    Font.Name = 'Verdana'
    Font.Style = [fsBold]
    ParentFont = False
  end
  object Label2: TLabel
    Left = 16
    Top = 48
    Width = 157
    Height = 16
    Caption = 'Copyright 2026 The Korvane developers'
    Font.Color = clWindowText
    Font.Height = -13
    Font.Name = 'Verdana'
    Font.Style = []
    ParentFont = False
  end
  object WebsiteLabel: TLabel
    Left = 16
    Top = 80
    Width = 84
    Height = 16
    Cursor = crHandPoint
    Caption = 'Visit website'
    Font.Color = clBlue
    Font.Height = -13
    Font.Name = 'Verdana'
    Font.Style = [fsUnderline]
    ParentFont = False
    OnClick = WebsiteLabelClick
  end
  object EmailLabel: TLabel
    Left = 16
    Top = 104
    Width = 101
    Height = 16
    Cursor = crHandPoint
    Caption = 'Contact author'
    Font.Color = clBlue
    Font.Height = -13
    Font.Name = 'Verdana'
    Font.Style = [fsUnderline]
    ParentFont = False
    OnClick = EmailLabelClick
  end
  object Button1: TButton
    Left = 208
    Top = 96
    Width = 75
    Height = 25
    Caption = 'OK'
    ModalResult = 1
    TabOrder = 0
  end
end
