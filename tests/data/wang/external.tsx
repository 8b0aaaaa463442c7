<?xml version="1.0" encoding="UTF-8"?>
<tileset name="tiles" tilewidth="16" tileheight="16" tilecount="8" columns="4">
  <image source="sheet.png" width="64" height="32"/>
  <wangsets>
   <wangset name="Ground" class="Floor" type="corner" tile="0">
    <properties><property name="depth" type="int" value="2"/></properties>
    <wangcolor name="Grass" class="Soft" color="#00ff00" tile="0" probability="0.5">
     <properties><property name="speed" type="float" value="1.5"/></properties>
    </wangcolor>
    <wangcolor name="Water" color="#0000ff" tile="3" probability="1"/>
    <wangtile tileid="0" wangid="0,1,0,1,0,1,0,1"/>
    <wangtile tileid="1" wangid="0,1,0,1,0,1,0,1"/>
    <wangtile tileid="1" wangid="0,2,0,1,0,1,0,1"/>
    <wangtile tileid="2" wangid="0,2,0,2,0,1,0,1"/>
    <wangtile tileid="4" wangid="0,2,0,2,0,2,0,2"/>
   </wangset>
   <wangset name="Roads" type="edge" tile="-1">
    <wangcolor name="Road" color="#808080" tile="-1" probability="1"/>
    <wangtile tileid="2" wangid="1,0,1,0,0,0,0,0"/>
   </wangset>
   <wangset name="Both" type="mixed" tile="-1">
    <wangcolor name="A" color="#ff000080" tile="-1" probability="1"/>
    <wangtile tileid="5" wangid="1,1,0,0,0,0,0,1"/>
   </wangset>
  </wangsets>
 </tileset>
