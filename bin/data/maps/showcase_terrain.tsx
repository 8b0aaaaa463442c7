<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="terrain" tilewidth="32" tileheight="32" tilecount="8" columns="4">
 <image source="showcase_terrain.png" width="128" height="64"/>
  <tile id="4">
   <properties>
    <property name="solid" type="bool" value="true"/>
   </properties>
  </tile>
  <tile id="5">
   <properties>
    <property name="solid" type="bool" value="true"/>
   </properties>
  </tile>
</tileset>
