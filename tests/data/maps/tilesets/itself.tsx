<tileset firstgid="1" source="tilesets/itself.tsx" tilewidth="16" tileheight="16"/>
